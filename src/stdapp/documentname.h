// The file names of documents filed with correspondence. A name is built
// from a pattern, the setting `documentname`: pieces separated by "/" (the
// part before the first "/" is dropped), each a column of the
// correspondence record (or "persoon_", "instantie_", "functie_" and a
// column of the record it refers to), "datum" (today) or "tijd" (now), or a
// literal in double quotes. The reference "kenmerk" always ends up in the
// name, and characters that file systems refuse are taken out. The caller
// appends the extension.
#pragma once

#include <ctime>
#include <map>
#include <string>

#include "vexa/persistence/dbobject.h"

namespace stdapp {

// The pattern used when the setting is empty.
inline constexpr const char* kDefaultDocumentName = "/naam/\" \"/datum/\" \"/betreft/\" - \"/kenmerk";

// Piece name -> text.
using NameValues = std::map<std::string, std::string>;

// Today as YYYY-MM-DD.
std::string currentDate(const std::tm& now);
// The translation of "%02dhr%02dmin" with hour and minute.
std::string currentTime(const std::tm& now);
// DD/MM/YYYY HH:MM.
std::string currentDateTime(const std::tm& now);

// The pattern of the setting `documentname`; "" when it is unset or cannot
// be read (logged).
std::string documentNamePattern();

// The name that `pattern` gives with `values` (see above); an empty
// pattern counts as the default one.
std::string generateFileName(const NameValues& values, const std::string& pattern);

// The values of a correspondence record for the pattern: its own columns,
// and those of the position, organisation and person it refers to under
// "functie_", "instantie_" and "persoon_", each in its text form; "datum"
// and "tijd" from `now`.
NameValues documentNameValues(vexa::persistence::DBObject& correspondence, const std::tm& now);

}  // namespace stdapp

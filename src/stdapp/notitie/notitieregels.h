// The rules of notes (table `Notitie`) without windows: the status values,
// the subject made from the note text, the store rule and finishing a note.
//
// The stored status values are the catalogue's Dutch texts: "Onafgerond",
// "Afgerond" and "Mee bezig". Finishing writes the translation of
// "Finished", which the shipped catalogue turns into "Afgerond"; the note
// filter compares with the stored Dutch values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stdapp/refusal.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Table;
}

namespace stdapp::notitie {

inline constexpr const char* kOnafgerond = "Onafgerond";
inline constexpr const char* kAfgerond = "Afgerond";
inline constexpr const char* kMeeBezig = "Mee bezig";

// The status a finished note gets: the translation of "Finished" when that
// is the stored value "Afgerond" (the shipped catalogue), else "Afgerond".
std::string finishedStatus();

// A subject made from a note text: its first 30 characters without
// surrounding blanks, every line break a space, followed by "...".
std::string subjectFromText(const std::string& text);

// The store rule of a note, applied to `values`: with `makeSubject` (the
// setting Notitie_onderwerp) an empty subject is made from the note text;
// a subject that is still empty refuses ("Please enter a subject").
std::optional<Refusal> noteStoreRules(vexa::persistence::ValuesMap& values, bool makeSubject);

// Marks note `id` finished in `notes` directly: no card hooks, no lock.
void finishNote(vexa::persistence::Table& notes, std::int64_t id);

}  // namespace stdapp::notitie

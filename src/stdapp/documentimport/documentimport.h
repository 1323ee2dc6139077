// Filing outside files as incoming correspondence, without windows: the
// tags and the file type description an imported file gets from its
// extension, the settings that steer the import, and putting the file into
// the document directory.
//
// A file is brought in in two steps so that no record ever points to a file
// that is not (completely) there: first the source is copied next to its
// final place under a temporary name and flushed to disk (StagedFile), and
// only after the correspondence record is stored does it get its generated
// name, a free variant of it when that name is taken, so that no existing
// document is ever replaced. Then the `Document` record is added and linked,
// and only then may the source be deleted.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "stdapp/correspondentie/correspondentieregels.h"
#include "vexa/core/stagedfile.h"

namespace stdapp::documentimport {

using correspondentie::Database;
using correspondentie::Settings;
using correspondentie::ValuesMap;

// The extension of `file` with its point, in lower case ("" without one).
std::string importExtension(const std::filesystem::path& file);

// The tags of an imported file with extension `extension` (with point,
// lower case): 'afbeelding', 'document' or 'overig', 'office document' for
// Office files, and the extension itself: "'document', 'office document', .doc".
std::string importTags(const std::string& extension);

// The description of a file type: the desktop's registered description
// (the shared MIME database, in the program's language when it has one),
// else the extension in upper case and the translated "File"; the
// translated "Unknown filetype" for an empty extension. Surrounding blanks
// and leading points of `extension` are ignored. With `withWildcard`,
// " (*.<extension>)" is appended.
std::string getFiletypeFromExtension(const std::string& extension, bool withWildcard = false);

// What happens to the source file after a successful import (setting
// `importeren_document`).
enum class SourceHandling { Keep, Delete, Ask };
SourceHandling sourceHandlingOf(const std::string& setting);

struct ImportSettings {
    bool meerdereDocumenten = false;   // several files may be chosen
    bool documentDialogTonen = false;  // with several files, show each file's dialog
    SourceHandling importerenDocument = SourceHandling::Keep;
};
ImportSettings importSettingsFrom(const Settings& settings);
// From the settings file of this installation; defaults when it cannot be read.
ImportSettings readImportSettings();

// `stem` and `extension` as one file name that file systems take: the stem
// cut (between characters) so that the name has at most 240 bytes.
std::string fittingFileName(const std::string& stem, const std::string& extension);

// Filing keeps the shared rules of putting a file in place: a flushed
// temporary copy first, then a free name (see vexa/core/stagedfile.h).
using vexa::freeFileName;
using vexa::StagedFile;

// Whether `file` is already the file of a `Document` record: it lies in
// (or below) the document directory `settings.documentpath`, or a document
// of that name resolves to it in the directory of any card that files its
// correspondence. Such a file is never removed as a source after filing.
bool isFiledDocument(Database& database, const std::filesystem::path& file,
                     const correspondentie::DocumentSettings& settings);

// The `Document` record of an imported file for stored correspondence
// record `correspondenceId`: its file name from the document name pattern
// `namePattern` and `extension`, given to `staged` (a free variant when
// taken); the record added and the correspondence's `id_document` set.
// Answers the document's id and file. On any failure the placed file is
// removed again and an error is thrown; the caller decides about the
// correspondence record.
struct FiledDocument {
    std::int64_t documentId = 0;
    std::filesystem::path file;
};
FiledDocument fileImportedDocument(Database& database, std::int64_t correspondenceId, StagedFile& staged,
                                   const std::string& extension, const std::string& namePattern, const std::tm& now);

}  // namespace stdapp::documentimport

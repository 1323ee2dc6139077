// The notes reports: over persons, organisations or positions (per record a
// light blue header row framed by thick lines, then a row per note), and
// over notes themselves (per note a header with the organisation and the
// person, then the note). Rows are built from text values; the readers
// below gather them from the database, in the order of the note list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vexa/gui/reporting/tableprint.h"

namespace vexa::persistence {
class Database;
class DBObject;
}

namespace stdapp::notitie {

using TextValues = std::map<std::string, std::string>;

// Which records a notes report runs over.
enum class NoteHolder { Persoon, Instantie, Functie };

// A note's text values with the author's name under "auteur".
struct HolderNotes {
    TextValues holder;
    std::vector<TextValues> notes;
};

// The report over holders; holders without notes add no rows.
vexa::gui::TablePrint holderNotesReport(NoteHolder kind, const std::vector<HolderNotes>& holders,
                                        const std::string& title, const std::string& subtitle,
                                        const std::string& date);

// One note of the report over notes: its values with "auteur", and the
// organisation's official name and the person's name parts when it has them.
struct NoteLine {
    TextValues note;
    std::optional<std::string> organisation;
    std::optional<TextValues> person;
};

vexa::gui::TablePrint notesReport(const std::vector<NoteLine>& notes, const std::string& title,
                                  const std::string& subtitle, const std::string& date);

// Adds a header row of `cells` light blue cells framed by thick lines.
void addHeaderRow(vexa::gui::TablePrint& print, std::vector<std::string> cells);

// The first name, prefix and last name in `person`, joined by single blanks.
std::string personName(const TextValues& person);

// The notes whose `column` is `id`, sorted on `sortColumn`, each as `row`
// makes it. Throws when a note cannot be read.
std::vector<TextValues> readNotesOf(vexa::persistence::Database& database, const char* column, std::int64_t id,
                                    const std::string& sortColumn,
                                    const std::function<TextValues(vexa::persistence::DBObject&)>& row);

// The author of a note: the `inlognaam` of employee `employeeId`, "" for
// none, the translated "Deleted employee" when it cannot be read.
std::string noteAuthor(vexa::persistence::Database& database, std::optional<std::int64_t> employeeId);

// The records `ids` of the holder table with their notes sorted on
// `sortColumn` (the notes list's first column); records that cannot be read
// are left out.
std::vector<HolderNotes> readHolderNotes(vexa::persistence::Database& database, NoteHolder kind,
                                         const std::vector<std::int64_t>& ids, const std::string& sortColumn);

// The notes `ids` with their organisation and person; notes that cannot be
// read are left out.
std::vector<NoteLine> readNoteLines(vexa::persistence::Database& database, const std::vector<std::int64_t>& ids);

}  // namespace stdapp::notitie

// The notes reports of the employee card: per employee a light blue header
// row with the person's name, then a row per note for that employee, telling
// whom it concerns (a position, else an organisation, else a person) with
// that relation's telephone number, the dates, the author, the status, the
// subject and the text. The readers gather the values from the database;
// the builders make the table print from text values alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vexa/gui/reporting/tableprint.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::medewerker {

using TextValues = std::map<std::string, std::string>;

// One note as the report shows it: its columns' texts, and "betreffende"
// (the relation), "telnr" (its telephone) and "auteur" (the login name of
// the note's employee).
using NoteRow = TextValues;

struct EmployeeNotes {
    std::string name;  // first name, prefix and last name of the employee's person
    std::vector<NoteRow> notes;
};

// The report over employees, titled `title`; every employee gets its header
// row, also without notes.
vexa::gui::TablePrint employeeNotesReport(const std::vector<EmployeeNotes>& employees, const std::string& title,
                                          const std::string& subtitle, const std::string& date);
// The notes alone, without header rows.
vexa::gui::TablePrint noteRowsReport(const std::vector<NoteRow>& notes, const std::string& title,
                                     const std::string& subtitle, const std::string& date);

// The name of employee `id` for the reports: its person's first name,
// prefix and last name, or its login name without a person.
std::string employeeName(vexa::persistence::Database& database, std::int64_t id);

// The employees `ids` with their notes sorted on `sortColumn`; employees
// that cannot be read are left out.
std::vector<EmployeeNotes> readEmployeeNotes(vexa::persistence::Database& database,
                                             const std::vector<std::int64_t>& ids, const std::string& sortColumn);
// The notes `ids` in that order; notes that cannot be read are left out.
std::vector<NoteRow> readNoteRows(vexa::persistence::Database& database, const std::vector<std::int64_t>& ids);

}  // namespace stdapp::medewerker

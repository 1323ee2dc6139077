/*
 * Turns employees' notes into a two-column table print in two stages. The readers fetch employees
 * and notes from the database and flatten each note into a map of texts, with entries added for
 * author, relation and telephone. The builders then lay out those maps without touching the
 * database. A relation that cannot be read becomes an empty text, while readEmployeeNotes and
 * readNoteRows log and skip an id they cannot read. The keys noteRow writes must match those
 * addNoteRow looks up, because a wrong key shows up only as an empty text.
 */
#include "stdapp/medewerker/medewerkerrapport.h"

#include <optional>

#include "stdapp/notitie/notitierapport.h"
#include "vexa/core/logger.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::medewerker {

namespace {

using vexa::persistence::Database;

// A column the note lacks gives "", so its label is still printed with nothing behind it.
std::string get(const TextValues& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

// No value and a value of another type both give nullopt, which the callers take as "no such
// relation".
std::optional<std::int64_t> idOf(const vexa::Value& value) {
    if (value.isInt()) return value.asInt();
    return std::nullopt;
}

std::string textOf(const vexa::Value& value) { return value.isText() ? value.asText() : std::string(); }

// A record's column as text; "" when there is no record or it cannot be read.
std::string readText(Database& database, const char* table, std::optional<std::int64_t> id, const char* column) {
    if (!id) return {};
    try {
        return database.getTableByName(table).getObjectById(*id)->getField(column).getAsString();
    } catch (const std::exception& e) {
        vexa::debug("A relation of the employee's notes report cannot be read:", table, *id, e.what());
        return {};
    }
}

// One note becomes one row of two cells: the left stacks six labelled details on separate lines,
// the right holds the subject, a blank line and the text.
void addNoteRow(vexa::gui::TablePrint& print, const NoteRow& n) {
    print.rows.push_back({"Betreffende: " + get(n, "betreffende") + "\nDatum: " + get(n, "datum") +
                              "\nAf voor: " + get(n, "datum_af") + "\nGemaakt door:  " + get(n, "auteur") +
                              "\nStatus: " + get(n, "status") + "\nTelnr: " + get(n, "telnr"),
                          "Onderwerp:" + get(n, "onderwerp") + "\n\n" + get(n, "notitie")});
}

vexa::gui::TablePrint emptyPrint(const std::string& title, const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = title;
    print.subtitle = subtitle;
    print.date = date;
    // Two widths for the two cells of a row; the wider second one holds the note's text. A change
    // in the number of cells has to be made here as well.
    print.columnWidths = {2.0, 4.5};
    return print;
}

// Starts from the note's own column texts and adds the derived ones. The first id that is set
// decides the relation: a note with id_functie 7 and id_persoon 3 is shown under position 7, and
// person 3 serves only as the fallback for the telephone. With none of the three ids, no relation
// or telephone is added.
NoteRow noteRow(Database& database, vexa::persistence::DBObject& note) {
    NoteRow row = note.getStringValues();
    row["auteur"] = notitie::noteAuthor(database, idOf(note.get("id_medewerker")));
    if (const auto position = idOf(note.get("id_functie"))) {
        row["betreffende"] = readText(database, "Functie", position, "instantie_Persoon");
        // The telephone of the person who holds the position.
        std::optional<std::int64_t> person = idOf(note.get("id_persoon"));
        // Has its own try block: when the position cannot be read or names no holder, `person`
        // keeps the note's id_persoon and the row is still made.
        try {
            if (auto holder = idOf(database.getTableByName("Functie").getObjectById(*position)->get("id_persoon")))
                person = holder;
        } catch (const std::exception& e) {
            vexa::debug("The position of a note cannot be read:", *position, e.what());
        }
        row["telnr"] = readText(database, "Persoon", person, "telefoon");
    } else if (const auto organisation = idOf(note.get("id_instantie"))) {
        row["betreffende"] = readText(database, "Instantie", organisation, "naam_officieel");
        row["telnr"] = readText(database, "Instantie", organisation, "telefoon");
    } else if (const auto person = idOf(note.get("id_persoon"))) {
        row["betreffende"] = readText(database, "Persoon", person, "naam_volledig_informeel");
        row["telnr"] = readText(database, "Persoon", person, "telefoon");
    }
    return row;
}

}  // namespace

vexa::gui::TablePrint employeeNotesReport(const std::vector<EmployeeNotes>& employees, const std::string& title,
                                          const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print = emptyPrint(title, subtitle, date);
    for (const EmployeeNotes& employee : employees) {
        // The empty second cell gives the header row the same two cells as the note rows below it.
        notitie::addHeaderRow(print, {employee.name, ""});
        for (const NoteRow& note : employee.notes) addNoteRow(print, note);
    }
    return print;
}

vexa::gui::TablePrint noteRowsReport(const std::vector<NoteRow>& notes, const std::string& title,
                                     const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print = emptyPrint(title, subtitle, date);
    for (const NoteRow& note : notes) addNoteRow(print, note);
    return print;
}

// A person that cannot be read, or whose name comes out empty, falls through to the login name. An
// employee that cannot be read is not caught here; the exception leaves the function, and
// readEmployeeNotes relies on that to skip the employee.
std::string employeeName(Database& database, std::int64_t id) {
    auto employee = database.getTableByName("Medewerker").getObjectById(id);
    if (const auto person = idOf(employee->get("id_persoon"))) {
        try {
            const std::string name =
                notitie::personName(database.getTableByName("Persoon").getObjectById(*person)->getStringValues());
            if (!name.empty()) return name;
        } catch (const std::exception& e) {
            vexa::debug("The person of an employee cannot be read:", *person, e.what());
        }
    }
    return textOf(employee->get("inlognaam"));
}

std::vector<EmployeeNotes> readEmployeeNotes(Database& database, const std::vector<std::int64_t>& ids,
                                             const std::string& sortColumn) {
    std::vector<EmployeeNotes> result;
    for (std::int64_t id : ids) {
        EmployeeNotes entry;
        try {
            entry.name = employeeName(database, id);
            entry.notes = notitie::readNotesOf(database, "id_medewerker", id, sortColumn,
                                               [&](vexa::persistence::DBObject& note) { return noteRow(database, note); });
        } catch (const std::exception& e) {
            vexa::debug("An employee of the notes report cannot be read:", id, e.what());
            continue;
        }
        // Reached only when no exception cut the reading short: ids 3, 9, 4 with 9 unreadable give
        // entries for 3 and 4, in that order.
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<NoteRow> readNoteRows(Database& database, const std::vector<std::int64_t>& ids) {
    vexa::persistence::Table& notes = database.getTableByName("Notitie");
    std::vector<NoteRow> result;
    for (std::int64_t id : ids) {
        // The try block sits inside the loop, so an unreadable id costs one row and not the rest
        // of the report.
        try {
            result.push_back(noteRow(database, *notes.getObjectById(id)));
        } catch (const std::exception& e) {
            vexa::debug("A note of the employee's notes report cannot be read:", id, e.what());
        }
    }
    return result;
}

}  // namespace stdapp::medewerker

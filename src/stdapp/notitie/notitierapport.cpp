/*
 * Builds the notes reports in two stages: readHolderNotes and readNoteLines turn record ids into
 * plain text maps, and holderNotesReport and notesReport lay those maps out as print rows without
 * touching the database. Both layouts go through addHeaderRow, which derives its row number from
 * the rows already pushed, so rows must be added in print order. A record that fails to read is
 * logged and dropped, so a report can hold fewer entries than the ids passed in.
 */
#include "stdapp/notitie/notitierapport.h"

#include "vexa/core/logger.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::notitie {

namespace {

using vexa::persistence::Condition;
using vexa::persistence::Database;

// A missing column reads as "", so the reports still print its label with nothing behind it.
std::string get(const TextValues& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

// Returns the left and right cell of a holder's header row. Organisations take their address from
// "post_adresblok"; for positions the left cell holds only the phone numbers, and
// "instantie_Persoon" opens the right one.
std::pair<std::string, std::string> holderHeader(NoteHolder kind, const TextValues& h) {
    const std::string phones = "T: " + get(h, "telefoon") + "\nF: " + get(h, "fax");
    switch (kind) {
        case NoteHolder::Persoon:
            return {get(h, "naam_volledig_informeel") + "\n" + phones, get(h, "adresblok") + "\n" + get(h, "email")};
        case NoteHolder::Instantie:
            return {get(h, "naam_officieel") + "\n" + phones, get(h, "post_adresblok") + "\n" + get(h, "email")};
        case NoteHolder::Functie:
            return {phones, get(h, "instantie_Persoon") + "\n" + get(h, "email")};
    }
    return {};
}

// Must stay in step with holderColumn: readHolderNotes looks up an id in this table and then
// searches the notes for the same id in that column.
const char* holderTable(NoteHolder kind) {
    switch (kind) {
        case NoteHolder::Persoon: return "Persoon";
        case NoteHolder::Instantie: return "Instantie";
        case NoteHolder::Functie: return "Functie";
    }
    return "";
}

const char* holderColumn(NoteHolder kind) {
    switch (kind) {
        case NoteHolder::Persoon: return "id_persoon";
        case NoteHolder::Instantie: return "id_instantie";
        case NoteHolder::Functie: return "id_functie";
    }
    return "";
}

// A value that is not an integer, such as null, counts as no link, and the callers then skip the
// lookup.
std::optional<std::int64_t> idOf(const vexa::Value& value) {
    if (value.isInt()) return value.asInt();
    return std::nullopt;
}

TextValues noteValues(Database& database, vexa::persistence::DBObject& note) {
    TextValues values = note.getStringValues();
    // The note stores only the employee's id; the layouts read the name under "auteur", so every
    // note has to pass through here before it is printed.
    values["auteur"] = noteAuthor(database, idOf(note.get("id_medewerker")));
    return values;
}

}  // namespace

void addHeaderRow(vexa::gui::TablePrint& print, std::vector<std::string> cells) {
    // Taken before the push, so it is the index of the new row. With three rows present and two
    // cells, header is 3: cells (3,0) and (3,1) are coloured and rows 2 and 3 become bold.
    const std::size_t header = print.rows.size();
    // Counted before the move below, after which the size of `cells` can no longer be relied on.
    const std::size_t count = cells.size();
    print.rows.push_back(std::move(cells));
    for (std::size_t c = 0; c < count; ++c) print.colours.push_back({header, c, 173, 216, 230});
    // The first row has no line above it, and the unsigned index 0 minus 1 would wrap to a huge
    // row number.
    if (header > 0) print.boldRows.push_back(header - 1);  // the line above the header
    print.boldRows.push_back(header);
}

std::string personName(const TextValues& person) {
    std::string name;
    for (const char* part : {"voornaam", "tussenvoegsel", "achternaam"}) {
        const std::string value = get(person, part);
        // Empty parts are skipped before the blank is added: "Jan", "" and "Smit" give "Jan Smit"
        // with one blank.
        if (value.empty()) continue;
        if (!name.empty()) name += ' ';
        name += value;
    }
    return name;
}

// Collects the ids first and then loads the notes one by one. An exception from a load or from
// `row` passes to the caller and the partial result is lost. `row` should return its own copy of
// what it needs and not keep the reference, which is only certain to be valid during the call.
std::vector<TextValues> readNotesOf(Database& database, const char* column, std::int64_t id,
                                    const std::string& sortColumn,
                                    const std::function<TextValues(vexa::persistence::DBObject&)>& row) {
    vexa::persistence::Table& notes = database.getTableByName("Notitie");
    std::vector<TextValues> result;
    for (std::int64_t n : notes.getIdList({Condition::equals("Notitie", column, id)}, sortColumn, true))
        result.push_back(row(*notes.getObjectById(n)));
    return result;
}

vexa::gui::TablePrint holderNotesReport(NoteHolder kind, const std::vector<HolderNotes>& holders,
                                        const std::string& title, const std::string& subtitle,
                                        const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = title;
    print.subtitle = subtitle;
    print.date = date;
    // One width for each of the two cells in the header and note rows below; adding a cell means
    // adding a width.
    print.columnWidths = {2.0, 4.5};
    for (const HolderNotes& holder : holders) {
        // Tested before the header is added, so no header row stands without notes under it.
        if (holder.notes.empty()) continue;
        auto [left, right] = holderHeader(kind, holder.holder);
        addHeaderRow(print, {left, right});
        for (const TextValues& n : holder.notes)
            print.rows.push_back({"Datum: " + get(n, "datum") + "\nAf voor: " + get(n, "datum_af") +
                                      "\nGemaakt door: " + get(n, "auteur") + "\nStatus: " + get(n, "status"),
                                  "Onderwerp: " + get(n, "onderwerp") + "\n\n" + get(n, "notitie")});
    }
    return print;
}

vexa::gui::TablePrint notesReport(const std::vector<NoteLine>& notes, const std::string& title,
                                  const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = title;
    print.subtitle = subtitle;
    print.date = date;
    print.columnWidths = {2.0, 2.2, 2.5};
    for (const NoteLine& line : notes) {
        std::string who;
        // The organisation gets the first line and the person the second. With neither, the cell
        // stays empty but the header row still separates this note from the previous one.
        if (line.organisation) who = *line.organisation + "\n";
        if (line.person) who += personName(*line.person);
        // The empty cells are needed because addHeaderRow colours only the cells it is given; they
        // carry the header across all three columns.
        addHeaderRow(print, {who, "", ""});
        const TextValues& n = line.note;
        print.rows.push_back({"Gemaakt op:    " + get(n, "datum") + "\n\nGemaakt door: \n" + get(n, "auteur") + "\n",
                              "Onderwerp: \n" + get(n, "onderwerp") + "\n\nNotitie: \n" + get(n, "notitie") + "\n",
                              "Status:" + get(n, "status") + "\nMoet af voor:" + get(n, "datum_af") + "\n"});
    }
    return print;
}

std::string noteAuthor(Database& database, std::optional<std::int64_t> employeeId) {
    if (!employeeId) return "";
    // Caught here and not left to the readers: otherwise a removed employee would cost the report
    // the whole note, or in readHolderNotes the whole holder.
    try {
        const vexa::Value name = database.getTableByName("Medewerker").getObjectById(*employeeId)->get("inlognaam");
        return name.isText() ? name.asText() : std::string();
    } catch (const std::exception& e) {
        vexa::debug("The author of a note cannot be read:", e.what());
        return _I("Deleted employee");
    }
}

std::vector<HolderNotes> readHolderNotes(Database& database, NoteHolder kind, const std::vector<std::int64_t>& ids,
                                         const std::string& sortColumn) {
    vexa::persistence::Table& holders = database.getTableByName(holderTable(kind));
    std::vector<HolderNotes> result;
    for (std::int64_t id : ids) {
        HolderNotes entry;
        // The holder and its notes share one try block, so a single unreadable note leaves out the
        // holder with all its notes. An unreadable author does not count, since noteAuthor handles
        // that itself.
        try {
            entry.holder = holders.getObjectById(id)->getStringValues();
            entry.notes = readNotesOf(database, holderColumn(kind), id, sortColumn,
                                      [&](vexa::persistence::DBObject& note) { return noteValues(database, note); });
        } catch (const std::exception& e) {
            vexa::debug("A record of the notes report cannot be read:", e.what());
            // `entry` may be half filled at this point; it is pushed only after the try block, so
            // nothing of it reaches the result.
            continue;
        }
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<NoteLine> readNoteLines(Database& database, const std::vector<std::int64_t>& ids) {
    vexa::persistence::Table& notes = database.getTableByName("Notitie");
    std::vector<NoteLine> result;
    for (std::int64_t id : ids) {
        NoteLine line;
        try {
            auto note = notes.getObjectById(id);
            line.note = noteValues(database, *note);
            // No link leaves the optional empty, and notesReport then prints no organisation line.
            // A link whose name is not text sets it to "", which prints as a blank line.
            if (auto organisation = idOf(note->get("id_instantie"))) {
                const vexa::Value name =
                    database.getTableByName("Instantie").getObjectById(*organisation)->get("naam_officieel");
                line.organisation = name.isText() ? name.asText() : std::string();
            }
            if (auto person = idOf(note->get("id_persoon")))
                line.person = database.getTableByName("Persoon").getObjectById(*person)->getStringValues();
        } catch (const std::exception& e) {
            vexa::debug("A note of the notes report cannot be read:", e.what());
            continue;
        }
        // Lines keep the order of `ids`; unlike readNotesOf, nothing is sorted here.
        result.push_back(std::move(line));
    }
    return result;
}

}  // namespace stdapp::notitie

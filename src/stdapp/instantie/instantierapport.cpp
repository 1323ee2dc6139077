/*
 * Turns organisation records into the rows, colours and thick lines of one table print.
 * instantieRapport reads each chosen organisation and hands its values to the function for the
 * report kind, which appends a header through addHeader and then the detail rows. The extended and
 * contact reports also follow `Functie` to `Persoon`, while the simple one needs nothing beyond
 * the organisation's own values. Colours and thick lines refer to rows by index, so rows may only
 * be appended: inserting one earlier would shift the marks to the wrong rows.
 */
#include "stdapp/instantie/instantierapport.h"

#include <map>
#include <memory>

#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::instantie {

namespace {

namespace db = vexa::persistence;
using Values = std::map<std::string, std::string>;
using Row = std::vector<std::string>;

// A column that is absent gives empty text, so a label such as "Fax: " is still printed with
// nothing behind it, and an absent reference becomes the empty id that read answers with no
// record.
std::string get(const Values& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

// A record's text values; none when it cannot be read (removed meanwhile).
std::optional<Values> read(db::Database& database, const char* table, const std::string& id) {
    // An empty reference is an ordinary case, so it is answered here instead of through the
    // exception std::stoll would throw.
    if (id.empty()) return std::nullopt;
    try {
        return database.getTableByName(table).getObjectById(std::stoll(id))->getStringValues();
    } catch (const std::exception&) {
        // Covers an id that is no number or too large as well as errors thrown by the database;
        // callers cannot tell these apart and simply leave the record out.
        return std::nullopt;
    }
}

// The records of `table` that refer to the organisation, in the order of
// the table's first column, as text values.
std::vector<Values> referring(db::Database& database, const char* table, std::int64_t instantieId) {
    db::Table& t = database.getTableByName(table);
    std::vector<Values> records;
    // The query yields ids alone; each record is then read separately, so the result can be
    // shorter than `ids` when one of them cannot be read.
    const auto ids = t.getIdList({db::Condition::equals(table, "id_instantie", vexa::Value(instantieId))},
                                 t.getColumnNames().front(), true);
    for (std::int64_t id : ids) {
        if (auto values = read(database, table, std::to_string(id))) records.push_back(std::move(*values));
    }
    return records;
}

// Appends a light blue header row framed by thick lines.
void addHeader(vexa::gui::TablePrint& print, Row row, bool lineUnder) {
    // Both values are taken before the push: the old row count is the new header's index, and
    // `row` must not be measured after it has been moved from. With 3 rows present the header gets
    // index 3, its cells are coloured as row 3, and rows 2 and 3 become bold when `lineUnder` is
    // set.
    const std::size_t header = print.rows.size();
    const std::size_t columns = row.size();
    print.rows.push_back(std::move(row));
    for (std::size_t c = 0; c < columns; ++c) print.colours.push_back({header, c, 173, 216, 230});
    // The first header has no row above it, and 0 - 1 would wrap to a huge unsigned index.
    if (header > 0) print.boldRows.push_back(header - 1);  // the line above the header
    if (lineUnder) print.boldRows.push_back(header);
}

void addUitgebreid(db::Database& database, vexa::gui::TablePrint& print, std::int64_t id, const Values& o) {
    addHeader(print, {get(o, "naam"), "", ""}, true);
    std::string kenmerken;
    for (const Values& link : referring(database, "Kenmerk_Koppeling", id)) {
        const auto kenmerk = read(database, "Kenmerk", get(link, "id_kenmerk"));
        // Skipped before the separator is added, so an unreadable characteristic between "A" and
        // "B" still gives "A, B".
        if (!kenmerk) continue;
        if (!kenmerken.empty()) kenmerken += ", ";
        kenmerken += get(*kenmerk, "naam");
    }
    print.rows.push_back({
        get(o, "naam_officieel") + "\n" + get(o, "bezoek_adresblok"),
        "Tel: " + get(o, "telefoon") + "\nMobiel: " + get(o, "mobiel") + "\nFax: " + get(o, "fax"),
        "E-mail: " + get(o, "email") + "\nWebsite: " + get(o, "website") + "\n" + kenmerken,
    });
    for (const Values& functie : referring(database, "Functie", id)) {
        const auto persoon = read(database, "Persoon", get(functie, "id_persoon"));
        if (!persoon) continue;
        // The empty first cell keeps the person's details in the second and third columns, beside
        // the organisation's name and address column. Telephone and e-mail come from the person,
        // unlike in the contact persons report.
        print.rows.push_back({
            "",
            get(*persoon, "naam_volledig_informeel") + "\n" + get(functie, "functie"),
            "Tel: " + get(*persoon, "telefoon") + "\nMobiel: " + get(*persoon, "mobiel") + "\nE-mail: " +
                get(*persoon, "email"),
        });
    }
}

void addSimpel(vexa::gui::TablePrint& print, const Values& o) {
    addHeader(print, {get(o, "naam_officieel") + " " + get(o, "afdeling"), "",
                      "Aantal medewerkers: " + get(o, "aantal_medewerkers")},
              true);
    print.rows.push_back({
        "Bezoek adres:\n" + get(o, "bezoek_adresblok") + "\n\nPost adres:\n" + get(o, "post_adresblok"),
        "Tel: " + get(o, "telefoon") + "\nMobiel: " + get(o, "mobiel") + "\nFax: " + get(o, "fax") + "\nEmail: " +
            get(o, "email") + "\n\nTel extra: " + get(o, "telefoon_extra") + "\nEmail extra: " + get(o, "email_extra"),
        "Website: " + get(o, "website") + "\nKvK: " + get(o, "kvknummer") + "\nBank: " + get(o, "banknummer") +
            "\nGiro: " + get(o, "gironummer") + "\nMemo: " + get(o, "memo"),
    });
}

void addContactPersonen(db::Database& database, vexa::gui::TablePrint& print, std::int64_t id, const Values& o) {
    // Four cells, to match the four column widths of this report. No thick line is asked for under
    // the header, so the positions follow it directly.
    addHeader(print, {get(o, "naam_officieel"), "", "", get(o, "post_woonplaats")}, false);
    for (const Values& functie : referring(database, "Functie", id)) {
        const auto persoon = read(database, "Persoon", get(functie, "id_persoon"));
        if (!persoon) continue;
        // The name comes from the person, but the numbers and e-mail from the position.
        print.rows.push_back({get(*persoon, "naam_volledig_formeel"), get(functie, "telefoon"),
                              get(functie, "mobiel"), get(functie, "email")});
    }
}

}  // namespace

std::string defaultSubtitle(InstantieRapport kind) {
    switch (kind) {
        case InstantieRapport::Uitgebreid: return "Uitgebreid overzicht";
        case InstantieRapport::Simpel: return "Simpel overzicht";
        case InstantieRapport::ContactPersonen: return "Overzicht contactpersonen";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return {};
}

vexa::gui::TablePrint instantieRapport(db::Database& database, InstantieRapport kind,
                                       const std::vector<std::int64_t>& ids, const std::string& title,
                                       const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = title;
    print.subtitle = subtitle;
    print.date = date;
    // The number of widths must match the cells per row: four in addContactPersonen, three in
    // addUitgebreid and addSimpel.
    print.columnWidths = kind == InstantieRapport::ContactPersonen ? std::vector<double>{2.4, 1.0, 1.0, 2.5}
                                                                   : std::vector<double>{2.0, 2.2, 2.5};
    for (std::int64_t id : ids) {
        // Read before anything is appended, so an organisation that cannot be read leaves no lone
        // header behind.
        const auto organisation = read(database, "Instantie", std::to_string(id));
        if (!organisation) continue;
        switch (kind) {
            case InstantieRapport::Uitgebreid: addUitgebreid(database, print, id, *organisation); break;
            case InstantieRapport::Simpel: addSimpel(print, *organisation); break;
            case InstantieRapport::ContactPersonen: addContactPersonen(database, print, id, *organisation); break;
        }
    }
    return print;
}

}  // namespace stdapp::instantie

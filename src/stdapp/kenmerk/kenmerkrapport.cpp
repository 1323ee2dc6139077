/*
 * Builds the printable table of characteristics and the holders linked to them. For each id the
 * characteristic is read, its link ids are fetched, and `linkRow` turns each link into a row of
 * three cells by following the link to its holder. Records that cannot be read are skipped, so one
 * removed while the report is being made does not stop it. Colours and bold rows refer to rows by
 * index, so they depend on rows only being appended.
 */
#include "stdapp/kenmerk/kenmerkrapport.h"

#include <map>
#include <memory>
#include <optional>

#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::kenmerk {

namespace {

namespace db = vexa::persistence;
using Values = std::map<std::string, std::string>;

// A column that is absent reads as empty text, so a row keeps its three cells whatever the holder
// has filled in.
std::string get(const Values& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

std::optional<std::int64_t> relation(const db::DBObject& record, const char* column) {
    const vexa::Value v = record.get(column);
    if (!v.isInt()) return std::nullopt;
    return v.asInt();
}

// A record; none when it cannot be read (deleted meanwhile).
std::shared_ptr<db::DBObject> read(db::Database& database, const char* table, std::optional<std::int64_t> id) {
    // Accepting an empty id lets callers pass the result of `relation` straight on, as the
    // position branch does.
    if (!id) return nullptr;
    try {
        return database.getTableByName(table).getObjectById(*id);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The row of one link; none when it has no holder that can be read.
std::optional<std::vector<std::string>> linkRow(db::Database& database, const db::DBObject& link, bool simple) {
    Values holder;
    std::string name, address, website;
    // The first column that is set decides the holder: person, then organisation, then position.
    // If that holder cannot be read the link gets no row; the later columns are not tried.
    if (const auto person = relation(link, "id_persoon")) {
        const auto record = read(database, "Persoon", person);
        if (!record) return std::nullopt;
        holder = record->getStringValues();
        name = get(holder, "naam_volledig_formeel");
        address = get(holder, "adresblok");
        website = get(holder, "website");
    } else if (const auto organisation = relation(link, "id_instantie")) {
        const auto record = read(database, "Instantie", organisation);
        if (!record) return std::nullopt;
        holder = record->getStringValues();
        name = get(holder, "naam_officieel");
        address = get(holder, "bezoek_adresblok");
        website = get(holder, "website");
    } else if (const auto position = relation(link, "id_functie")) {
        const auto record = read(database, "Functie", position);
        if (!record) return std::nullopt;
        holder = record->getStringValues();
        // Telephone numbers and e-mail still come from the position's own record, as `holder`
        // stays that record. If its organisation cannot be read, address and website stay empty
        // but the row is kept.
        name = get(holder, "instantie_Persoon");
        // The position's organisation gives the address and the website.
        if (const auto organisation = read(database, "Instantie", relation(*record, "id_instantie"))) {
            const Values values = organisation->getStringValues();
            address = get(values, "bezoek_adresblok");
            website = get(values, "website");
        }
    } else {
        return std::nullopt;
    }
    if (simple) return std::vector<std::string>{name, "Tel: " + get(holder, "telefoon"), "E-mail: " + get(holder, "email")};
    return std::vector<std::string>{
        name + "\n" + address,
        "Tel: " + get(holder, "telefoon") + "\nMobiel: " + get(holder, "mobiel") + "\nFax: " + get(holder, "fax"),
        "E-mail: " + get(holder, "email") + "\nWebsite: " + website,
    };
}

}  // namespace

vexa::gui::TablePrint kenmerkRapport(db::Database& database, const std::vector<std::int64_t>& ids, bool simple,
                                     const std::string& title, const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = title;
    print.subtitle = subtitle;
    print.date = date;
    print.columnWidths = {2.0, 2.2, 2.5};
    db::Table& links = database.getTableByName("Kenmerk_Koppeling");
    // The links in the order of their default list: by the first column.
    const std::string order = links.getColumnNames().front();
    for (std::int64_t id : ids) {
        const auto characteristic = read(database, "Kenmerk", id);
        if (!characteristic) continue;
        const std::vector<std::int64_t> linkIds =
            links.getIdList({db::Condition::equals("Kenmerk_Koppeling", "id_kenmerk", vexa::Value(id))}, order, true);
        // Taken before the header is appended, so it is the index the header row will get.
        const std::size_t header = print.rows.size();
        // The count covers all links found, including those that yield no row below: five links of
        // which one has no holder print as 5 above four rows.
        print.rows.push_back({characteristic->getStringValues()["naam"], "",
                              vexa::format(_I("number of connections: %i"), static_cast<std::int64_t>(linkIds.size()))});
        for (std::size_t c = 0; c < 3; ++c) print.colours.push_back({header, c, 173, 216, 230});
        // The row just above a header is marked too. If the first characteristic has two link
        // rows, the second header is row 3 and the list holds 0, 2 and 3. The test keeps the
        // unsigned index from wrapping at row 0.
        if (header > 0) print.boldRows.push_back(header - 1);
        print.boldRows.push_back(header);
        for (std::int64_t linkId : linkIds) {
            const auto link = read(database, "Kenmerk_Koppeling", linkId);
            if (!link) continue;
            if (auto row = linkRow(database, *link, simple)) print.rows.push_back(std::move(*row));
        }
    }
    return print;
}

}  // namespace stdapp::kenmerk

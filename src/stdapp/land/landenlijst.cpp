/*
 * Fills an unused country table from the XML list shipped with the program. The start-up gate
 * finds the table and the file, `loadLandenlijstWhenUnused` decides whether loading is needed, and
 * `readLandenlijst` turns the file into complete records. Reading finishes before anything is
 * added, so a mistake in the last country still leaves the table empty. Whatever goes wrong, the
 * gate lets the start-up continue.
 */
#include "stdapp/land/landenlijst.h"

#include <pugixml.hpp>

#include "vexa/app/startupsequence.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace stdapp::land {

namespace persistence = vexa::persistence;
using vexa::format;

namespace {

// Never returns, so the code after a call may rely on the condition that was tested.
[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& what) {
    throw LandenlijstError(format(_I("The country list %s cannot be used: %s"), file.string(), what));
}

}  // namespace

std::vector<persistence::ValuesMap> readLandenlijst(const std::filesystem::path& file,
                                                    const persistence::Table& table) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str());
    if (!parsed) {
        if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
            refuse(file, _I("the file cannot be opened"));
        refuse(file, format(_I("%s at character %i"), parsed.description(), static_cast<std::int64_t>(parsed.offset)));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "landen") refuse(file, _I("the root element is not <landen>"));

    persistence::ValuesMap defaults;
    // Names and types are matched by index, so both lists must have the same order and length.
    for (std::size_t i = 0; i < table.getColumnNames().size(); ++i)
        defaults[table.getColumnNames()[i]] = table.getColumnTypes()[i]->defaultValue();

    std::vector<persistence::ValuesMap> rows;
    std::int64_t number = 0;
    for (pugi::xml_node element : root.children()) {
        // Comments and other non-element nodes are passed over without being counted, so the
        // number in a message is the country's place among the elements, starting at 1.
        if (element.type() != pugi::node_element) continue;
        ++number;
        if (std::string(element.name()) != "land")
            refuse(file, format(_I("element %i is <%s>, not <land>"), number, element.name()));
        // Each country starts from a fresh copy of the defaults, so an attribute it leaves out
        // does not take over the previous country's value.
        persistence::ValuesMap row = defaults;
        for (pugi::xml_attribute attribute : element.attributes()) {
            const std::string column = attribute.name();
            if (!table.hasColumn(column))
                refuse(file, format(_I("country %i names the unknown column %s"), number, column));
            try {
                row[column] = table.getColumnType(column)->fromString(attribute.value());
            } catch (const vexa::VexaError&) {
                // The conversion error is replaced by one that names the country, the column and
                // the value, so the mistake can be found in the file.
                refuse(file, format(_I("country %i has a value that column %s does not take: %s"), number, column,
                                    attribute.value()));
            }
        }
        const vexa::Value& name = row["landnaam"];
        // Tested after all attributes are read, because they may come in any order; an empty name
        // is refused like a missing one.
        if (!name.isText() || name.asText().empty()) refuse(file, format(_I("country %i has no landnaam"), number));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t loadLandenlijstWhenUnused(const std::filesystem::path& file, persistence::Table& table) {
    // Cheap first look; the add itself decides again while holding the table.
    if (table.getDatabase().getLastVersion(table.getName()) > 0) return 0;
    return table.addObjectsToUnusedTable(readLandenlijst(file, table));
}

vexa::app::GateResult landenlijstGate(vexa::app::StartupState& state) {
    // Without a database there is nothing to fill, and the start-up goes on.
    if (!state.database) return vexa::app::GateResult::GoOn;
    persistence::Table* table = nullptr;
    try {
        table = &state.database->getTableByName("Land");
    } catch (const vexa::VexaError&) {
        // An application description without this table is accepted, so it is only logged and the
        // user sees no message.
        vexa::debug("No table Land described: no country list loaded");
        return vexa::app::GateResult::GoOn;
    }
    const std::filesystem::path file = vexa::getXmlfilePath("data-land.xml");
    try {
        const std::size_t added = loadLandenlijstWhenUnused(file, *table);
        if (added > 0) vexa::debug("Country list loaded:", static_cast<std::int64_t>(added), "countries");
    } catch (const std::exception& e) {
        vexa::debug("Country list not loaded:", e.what());
        vexa::gui::errormessage(state.dialogParent(), e.what(), _I("Country list"));
    }
    return vexa::app::GateResult::GoOn;
}

}  // namespace stdapp::land

/*
 * Guards the storing and deleting of countries on their card. Storing passes the names and the
 * telephone prefix through `prepareLand` and writes the result back into the fields. Deleting
 * first gathers the country's name, the company's own country and the number of references, and
 * lets `checkLandDelete` decide. In both cases a refusal is shown to the user and stops the
 * action.
 */
#include "stdapp/land/formviewland.h"

#include "stdapp/land/landregels.h"
#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::land {

namespace gui = vexa::gui;

namespace {

// The columns that refer to a country: table and column.
constexpr std::pair<const char*, const char*> kCountryReferences[] = {
    {"Instantie", "id_bezoek_land"},
    {"Instantie", "id_post_land"},
    {"Persoon", "id_land"},
    {"Persoon", "ss_aflever_id_land"},
};

}  // namespace

std::string companyCountry(vexa::persistence::Database& database) {
    try {
        vexa::persistence::Table& company = database.getTableByName("Bedrijfsgegevens");
        const std::vector<std::int64_t> ids = company.getIdList({}, "id");
        // No company record, a value that is not text and a failed read all give "", so the caller
        // needs no error handling of its own.
        if (ids.empty()) return {};
        const vexa::Value land = company.getObjectById(ids.front())->get("land");
        return land.isText() ? land.asText() : std::string();
    } catch (const std::exception& e) {
        vexa::debug("The company's country cannot be read:", e.what());
        return {};
    }
}

FormViewLand::FormViewLand(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                           pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {}

bool FormViewLand::onPreStore() {
    // The general checks go first; if they fail, the fields are left as the user typed them.
    if (!FormViewStdapp::onPreStore()) return false;
    LandNamen land{getFieldValueAsString("landnaam"), getFieldValueAsString("landnaam_officieel"),
                   getFieldValueAsString("tel_landnummer")};
    if (auto refusal = prepareLand(land)) {
        gui::errormessage(_I(refusal->message), _I(refusal->title));
        return false;
    }
    // `prepareLand` may have changed the values, so they go back into the fields before the record
    // is stored.
    setFieldValueFromString("landnaam", land.landnaam);
    setFieldValueFromString("landnaam_officieel", land.landnaam_officieel);
    // The prefix field may be absent from the card's layout, in which case there is nothing to
    // write to.
    if (getField("tel_landnummer")) setFieldValueFromString("tel_landnummer", land.tel_landnummer);
    return true;
}

std::int64_t FormViewLand::countConnections(std::int64_t id) const {
    std::int64_t connections = 0;
    for (const auto& [table, column] : kCountryReferences)
        if (getTableByName(table).hasColumn(column)) connections += getRefereeCount(table, id, column);
    return connections;
}

bool FormViewLand::onPreDelete() {
    auto record = getCollection().getCurrentObject();
    // Without a current record the delete is called off silently.
    if (!record) return false;
    const vexa::Value name = record->get("landnaam");
    const std::string landnaam = name.isText() ? name.asText() : std::string();
    if (auto refusal = checkLandDelete(landnaam, companyCountry(getTable().getDatabase()),
                                       countConnections(record->getId()))) {
        gui::errormessage(_I(refusal->message), _I(refusal->title));
        return false;
    }
    return FormViewStdapp::onPreDelete();
}

}  // namespace stdapp::land

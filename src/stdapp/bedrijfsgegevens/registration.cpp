/*
 * Registers a provider that looks up the company table by name and turns it into merge fields,
 * answering an empty map when the schema lacks the table.
 */
#include "stdapp/bedrijfsgegevens/registration.h"

#include "vexa/app/appregistry.h"
#include "vexa/exchange/companydata.h"
#include "vexa/persistence/database.h"

namespace stdapp::bedrijfsgegevens {

std::map<std::string, std::string> companyMergeData(vexa::persistence::Database& database) {
    const auto tables = database.getTablenameToTableMap();
    const auto found = tables.find("Bedrijfsgegevens");
    if (found == tables.end()) return {};
    return vexa::exchange::companyMergeFields(found->second);
}

void registerArea(vexa::app::AppRegistry& registry) { registry.setCompanyDataProvider(&companyMergeData); }

}  // namespace stdapp::bedrijfsgegevens

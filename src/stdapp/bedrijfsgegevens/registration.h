// What the company data area gives the framework: the business's own data
// (the one record of `Bedrijfsgegevens`) as the extra fields of every merge
// data file. Called from stdapp::registerApplication.
#pragma once

#include <map>
#include <string>

namespace vexa::app {
class AppRegistry;
}
namespace vexa::persistence {
class Database;
}

namespace stdapp::bedrijfsgegevens {

// The merge fields: every column of `Bedrijfsgegevens` as "Bedrijfs
// gegevens_<column>" with the record's text, empty without a record; none
// when the schema has no such table.
std::map<std::string, std::string> companyMergeData(vexa::persistence::Database& database);

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::bedrijfsgegevens

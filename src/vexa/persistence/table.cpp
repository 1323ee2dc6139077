#include "vexa/persistence/table.h"

#include <cassert>

#include "vexa/core/errors.h"

namespace vexa::persistence {

Table::Table(Database& database, std::string name, std::vector<std::string> columnNames,
             std::vector<std::shared_ptr<const Type>> types, std::map<std::string, std::string> externalNames)
    : database_(&database),
      name_(std::move(name)),
      columnNames_(std::move(columnNames)),
      types_(std::move(types)),
      externalNames_(std::move(externalNames)) {
    assert(columnNames_.size() == types_.size());
    for (std::size_t i = 0; i < columnNames_.size(); ++i) typeMap_.emplace(columnNames_[i], types_[i]);
}

const std::shared_ptr<const Type>& Table::getColumnType(const std::string& column) const {
    auto it = typeMap_.find(column);
    if (it == typeMap_.end()) throw ValueError("table '" + name_ + "': non-existing column: '" + column + "'");
    return it->second;
}

std::string Table::getExternalColumnName(const std::string& column) const {
    auto it = externalNames_.find(column);
    return it == externalNames_.end() ? column : it->second;
}

void Table::setRelations(std::vector<std::pair<std::string, Table*>> relations) {
    relations_ = std::move(relations);
    relationMap_.clear();
    for (const auto& [column, table] : relations_) relationMap_.emplace(column, table);
}

std::vector<std::string> Table::getRelationColumnNames() const {
    std::vector<std::string> out;
    for (const auto& r : relations_) out.push_back(r.first);
    return out;
}

std::vector<Table*> Table::getRelationTables() const {
    std::vector<Table*> out;
    for (const auto& r : relations_) out.push_back(r.second);
    return out;
}

void Table::addReferee(const std::string& column, Table* table) { referees_.push_back({column, table}); }

}  // namespace vexa::persistence

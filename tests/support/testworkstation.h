// A workstation for the tests of windows on a real database: a Database on
// a test database with a schema of the test's own, initialised, and a model
// per table (holding its system collections, as every model does).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "support/testdatabase.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

// The values of a new record of `table`: every column at its default, then
// `values`.
inline vexa::persistence::ValuesMap withDefaults(const vexa::persistence::Table& table,
                                                 const vexa::persistence::ValuesMap& values) {
    vexa::persistence::ValuesMap all;
    const auto& names = table.getColumnNames();
    const auto& types = table.getColumnTypes();
    for (std::size_t i = 0; i < names.size(); ++i) all[names[i]] = types[i]->defaultValue();
    for (const auto& [column, value] : values) all[column] = value;
    return all;
}

// Adds a record of `table` with `values` over every column's default; its id.
inline std::int64_t addRecord(vexa::persistence::Table& table, const vexa::persistence::ValuesMap& values) {
    return table.addObject(withDefaults(table, values))->getId();
}

class TestWorkstation {
public:
    // `schema` is a whole description ("<vexa><database>...</database></vexa>");
    // `user` and `computer`, when given, name the workstation before it
    // starts. Every table gets a model.
    TestWorkstation(const TestDatabase& db, const char* schema,
                    std::optional<std::pair<std::string, std::string>> userAndComputer = std::nullopt) {
        if (!schema_.load_string(schema)) throw std::runtime_error("the test schema is not XML");
        database_ = std::make_unique<vexa::persistence::Database>(schema_.document_element().first_child(),
                                                                  db.server().host, db.path(), db.password());
        if (userAndComputer) database_->setWorkstation(userAndComputer->first, userAndComputer->second);
        database_->initialize();
        for (vexa::persistence::Table* table : database_->getTables())
            models_[table->getName()] = std::make_unique<vexa::model::Model>(*table);
    }
    TestWorkstation(const TestWorkstation&) = delete;
    TestWorkstation& operator=(const TestWorkstation&) = delete;

    // Removes every record of `tables`, in the order given (referring tables
    // first).
    void empty(const std::vector<std::string>& tables) {
        for (const std::string& name : tables) {
            vexa::persistence::Table& t = table(name);
            for (std::int64_t id : t.getIdList()) t.removeObjectById(id);
        }
    }

    vexa::persistence::Database& database() { return *database_; }
    vexa::persistence::Table& table(const std::string& name) { return database_->getTableByName(name); }
    vexa::model::Model& model(const std::string& name) { return *models_.at(name); }

private:
    pugi::xml_document schema_;
    std::unique_ptr<vexa::persistence::Database> database_;
    // Declared after the database: the models go first.
    std::map<std::string, std::unique_ptr<vexa::model::Model>> models_;
};

}  // namespace tessivo::test

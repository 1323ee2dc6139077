// A suite over the shipped schema for the relation rules (persons,
// organisations, positions): one test database per suite, workstations on
// it made once (the first is the test's own), the relation tables emptied
// before each test, records added with every column at its default, and the
// questions of the rules answered through a scripted dialog seam.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "support/testdatabase.h"
#include "support/testworkstation.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

template <class Suite>
class RelationSuite : public DatabaseSuite<Suite> {
protected:
    using Database = vexa::persistence::Database;
    using ValuesMap = vexa::persistence::ValuesMap;

    static void SetUpTestSuite() {
        DatabaseSuite<Suite>::SetUpTestSuite();
        schema_ = std::make_unique<pugi::xml_document>();
        schema_->load_file(TESSIVO_SOURCE_DIR "/xml/database.xml");
    }
    static void TearDownTestSuite() {
        workstations_.clear();
        DatabaseSuite<Suite>::TearDownTestSuite();
    }

    void SetUp() override {
        DatabaseSuite<Suite>::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        for (const char* t : {"Kenmerk_Koppeling", "Correspondentie", "Document", "Notitie", "Functie", "Medewerker",
                              "Instantie", "Persoon", "Land", "Volgnummer_Persoon", "Volgnummer_Instantie"}) {
            vexa::persistence::Table& table = database().getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
    }

    static Database& workstation(std::size_t i) {
        while (workstations_.size() <= i) {
            auto db = std::make_unique<Database>(schema_->document_element().first_child(),
                                                 DatabaseSuite<Suite>::db().server().host,
                                                 DatabaseSuite<Suite>::db().path(),
                                                 DatabaseSuite<Suite>::db().password());
            db->initialize();
            workstations_.push_back(std::move(db));
        }
        return *workstations_[i];
    }
    static Database& database() { return workstation(0); }

    // A record's values: every column at its default, then `fields`.
    static ValuesMap newValues(const std::string& tableName, const ValuesMap& fields) {
        return withDefaults(database().getTableByName(tableName), fields);
    }
    static std::int64_t add(const std::string& tableName, const ValuesMap& fields) {
        return database().getTableByName(tableName).addObject(newValues(tableName, fields))->getId();
    }
    // A column of a record as `on` reads it from the database now.
    static vexa::Value read(const std::string& tableName, std::int64_t id, const std::string& column,
                            Database& on = database()) {
        vexa::persistence::Table& table = on.getTableByName(tableName);
        table.removeFromCache(id);
        return table.getObjectById(id)->get(column);
    }

    vexa::gui::ScriptedDialogSeam answers_;
    vexa::gui::ScopedDialogSeam seam_{answers_};

    static inline std::unique_ptr<pugi::xml_document> schema_;
    static inline std::vector<std::unique_ptr<Database>> workstations_;
};

}  // namespace tessivo::test

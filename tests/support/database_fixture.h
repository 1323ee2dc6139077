// Shared pieces of the Database tests: a fresh test database per test, a
// Database on it from a schema description written in the test, and a plain
// connection for looking at what the Database did.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <list>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "support/testdatabase.h"
#include "vexa/core/globals.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.repr(); }
}  // namespace vexa

namespace tessivo::test {

// Names as the server keeps unquoted ones.
inline std::string upperName(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A schema description: `tables` is the content of the database element.
inline std::string schemaXml(const std::string& tables) {
    return "<vexa><database>" + tables + "</database></vexa>";
}

// Turns reverse-delete mode on for its lifetime.
class ReverseDeleteMode {
public:
    ReverseDeleteMode() : previous_(vexa::runState().reverseDelete) { vexa::runState().reverseDelete = true; }
    ~ReverseDeleteMode() { vexa::runState().reverseDelete = previous_; }

private:
    bool previous_;
};

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            database_ = std::make_unique<TestDatabase>(
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        } catch (const std::exception& e) {
            FAIL() << "no test database: " << e.what();
        }
    }
    void TearDown() override {
        opened_.clear();  // every connection ends before the database is dropped
        database_.reset();
    }

    // A new Database (a workstation) on the test database with the schema
    // `xml`; it stays open until the test ends.
    vexa::persistence::Database& open(const std::string& xml = schemaXml("")) {
        auto& doc = documents_.emplace_back();
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        opened_.push_back(std::make_unique<vexa::persistence::Database>(
            doc.document_element().first_child(), database_->server().host, database_->path(), database_->password()));
        return *opened_.back();
    }
    // The same, initialised.
    vexa::persistence::Database& openInitialized(const std::string& xml) {
        vexa::persistence::Database& db = open(xml);
        db.initialize();
        return db;
    }
    // Two workstations on the test database, "alice" on PC1 and "bob" on
    // PC2, both started before either works (each start replaces the
    // triggers).
    std::pair<vexa::persistence::Database*, vexa::persistence::Database*> openTwoWorkstations(const std::string& xml) {
        vexa::persistence::Database& a = openInitialized(xml);
        vexa::persistence::Database& b = openInitialized(xml);
        a.setWorkstation("alice", "PC1");
        b.setWorkstation("bob", "PC2");
        return {&a, &b};
    }
    // Closes every Database opened so far (tables they used are free again).
    void closeAll() { opened_.clear(); }

    // ---- looking at the database directly ----
    std::vector<vexa::ValueList> rows(const std::string& sql, const vexa::ValueList& params = {}) {
        vexa::fb::Attachment att = database_->connect();
        vexa::fb::Transaction tr(att, vexa::fb::Access::ReadOnly);
        auto out = tr.fetchAll(sql, params);
        tr.commit();
        return out;
    }
    void execute(const std::string& sql, const vexa::ValueList& params = {}) {
        vexa::fb::Attachment att = database_->connect();
        vexa::fb::Transaction tr(att);
        tr.execute(sql, params);
        tr.commit();
    }
    vexa::Value scalar(const std::string& sql, const vexa::ValueList& params = {}) {
        auto r = rows(sql, params);
        return r.empty() ? vexa::Value() : r[0].at(0);
    }
    // Names as the server keeps them: upper case, without padding.
    std::set<std::string> names(const std::string& sql, const vexa::ValueList& params = {}) {
        std::set<std::string> out;
        for (const auto& row : rows(sql, params)) out.insert(text(row.at(0)));
        return out;
    }
    std::set<std::string> userTables() {
        return names("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    }
    std::set<std::string> userIndexes() {
        return names("SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                     "AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'");
    }
    std::vector<std::string> columnsOf(const std::string& table) {
        std::vector<std::string> out;
        for (const auto& row : rows("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                    "ORDER BY RDB$FIELD_POSITION",
                                    {table}))
            out.push_back(text(row.at(0)));
        return out;
    }
    // The body of a trigger as stored.
    std::string triggerSource(const std::string& trigger) {
        return text(scalar("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", {trigger}));
    }

    static std::string text(const vexa::Value& v) {
        std::string s = v.isBytes() ? v.asBytes().data : v.isText() ? v.asText() : std::string();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    TestDatabase& testDatabase() { return *database_; }

private:
    std::unique_ptr<TestDatabase> database_;
    std::list<pugi::xml_document> documents_;
    std::vector<std::unique_ptr<vexa::persistence::Database>> opened_;
};

}  // namespace tessivo::test

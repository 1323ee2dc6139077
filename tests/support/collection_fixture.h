// Shared pieces of the collection tests: a small schema, a workstation with a
// model for its person table, collections held by that model, and a recorder
// that writes down which listeners fired in which order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/database_fixture.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

using Ids = std::vector<std::int64_t>;

inline const std::string kCollectionSchema = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.stringType\"/>"
    "</table>"
    "<table name=\"Persoon\">"
    "  <column name=\"achternaam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "</table>"
    "<table name=\"Instantie\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "</table>");

// Every listener of a collection, written down by name as it fires, for the
// recorder's lifetime.
class Recorder {
public:
    explicit Recorder(vexa::model::Collection& c) {
        using vexa::model::Collection;
        listeners_ = vexa::subscriptions(
            c.addNewListener(note("new")), c.addEditListener(note("edit")), c.addAbortListener(note("abort")),
            c.addStoreListener(note("store")), c.addDeleteListener(note("delete")),
            c.addNavigateListener(note("navigate")), c.addRefreshListener(note("refresh")),
            c.addSelectionChangedListener([this](Collection&) { events.push_back("selection"); }),
            c.addSortingChangedListener([this](Collection&) { events.push_back("sorting"); }),
            c.addDBChangedListener(note("dbchanged")),
            c.addCurrentIdChangedListener([this](Collection&) { events.push_back("currentid"); }));
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    std::vector<std::string> events;

private:
    std::function<void()> note(const char* event) {
        return [this, event] { events.push_back(event); };
    }
    std::vector<vexa::Subscription> listeners_;
};

// One workstation: a Database on the shared test database, with a model on
// its person table.
struct Workstation {
    vexa::persistence::Database* database = nullptr;
    vexa::persistence::Table* persons = nullptr;
    std::unique_ptr<vexa::model::Model> model;

    // A collection held by the model under a fresh name.
    std::shared_ptr<vexa::model::Collection> collection(vexa::persistence::ConditionList conditions = {},
                                                         std::string sort = "achternaam", bool ascending = true) {
        auto c = std::make_shared<vexa::model::Collection>(*model, std::move(conditions), std::move(sort), ascending);
        model->addCollection("c" + std::to_string(++count), c);
        return c;
    }
    std::int64_t addPerson(const std::string& name, int aantal = 1) {
        return persons->addObject({{"achternaam", name}, {"aantal", aantal}, {"id_land", vexa::Value()}})->id();
    }
    int count = 0;
};

class CollectionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        setUpWorkstation(here, "alice", "PC1");
    }
    void TearDown() override {
        here.model.reset();
        there.model.reset();
        DatabaseTest::TearDown();
    }
    void setUpWorkstation(Workstation& w, const std::string& user, const std::string& computer) {
        w.database = &openInitialized(kCollectionSchema);
        w.database->setWorkstation(user, computer);
        w.persons = &w.database->getTableByName("Persoon");
        w.model = std::make_unique<vexa::model::Model>(*w.persons);
    }
    // Persons "A", "B", "C", ... added in that order, with aantal 1, 2, 3...
    Ids addPersons(int n) {
        Ids ids;
        for (int i = 0; i < n; ++i) ids.push_back(here.addPerson(std::string(1, static_cast<char>('A' + i)), i + 1));
        return ids;
    }
    static vexa::persistence::ConditionList aantalBelow(int n) {
        return {vexa::persistence::Condition::lessThan("Persoon", "aantal", n)};
    }

    Workstation here;
    Workstation there;
};

}  // namespace tessivo::test

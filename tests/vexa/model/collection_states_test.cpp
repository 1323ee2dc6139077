// The edit states of a collection as a table of cases: every record command
// in every state, either taken (with the state it leads to and the listener
// it fires) or refused with StateError and no change at all; and how each
// state reacts to records that come and go.
#include <gtest/gtest.h>

#include "support/collection_fixture.h"
#include "vexa/core/errors.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using namespace vexa::persistence;
using tessivo::test::CollectionTest;
using tessivo::test::Ids;
using tessivo::test::Recorder;

// The order matters: opName uses the value as an index into its list of names, so a new command
// must be added at the same place in both.
enum class Op { New, Edit, Abort, Store, Delete, Begin, Prev, Next, End };

const char* opName(Op op) {
    constexpr const char* names[] = {"new", "edit", "abort", "store", "delete", "begin", "prev", "next", "end"};
    return names[static_cast<int>(op)];
}

// Lets the tables below name a command as data. Only the store needs values, and those depend on
// the state the collection is in.
void run(Collection& c, Op op) {
    switch (op) {
        case Op::New: c.newRecord(); break;
        case Op::Edit: c.edit(); break;
        case Op::Abort: c.abort(); break;
        // In the states that refuse a store the second set of values is passed, which makes no
        // difference because StateError comes instead of a store. The std::string on one side
        // makes the comparison one of text.
        case Op::Store:
            // Valid for both stores: a complete new record, or a change.
            if (c.getState().name() == std::string("StateEditNew"))
                c.store({{"achternaam", "Nieuw"}, {"aantal", 1}, {"id_land", Value()}});
            else
                c.store({{"aantal", 7}});
            break;
        case Op::Delete: c.deleteRecord(); break;
        case Op::Begin: c.begin(); break;
        case Op::Prev: c.prev(); break;
        case Op::Next: c.next(); break;
        case Op::End: c.end(); break;
    }
}

class CollectionStates : public CollectionTest {
protected:
    // A collection in the named state: StateEmpty through conditions that
    // nothing meets, the others on every person with the second current.
    std::shared_ptr<Collection> inState(const std::string& state) {
        // The empty case returns early because it has no record to make current. For the other
        // states the table must already hold at least two persons, or setting number 1 fails with
        // IndexError.
        if (state == "StateEmpty") return here.collection({Condition::equals("Persoon", "achternaam", "Niemand")});
        auto c = here.collection();
        // With the second record current, both prev and begin have somewhere to go. From the first
        // record they would not move and would fire no navigate event, which the table of cases
        // expects.
        c->setCurrentNumber(1);
        if (state == "StateEditNew") c->newRecord();
        if (state == "StateEditCurrent") c->edit();
        // Guards the setup itself: if a command led elsewhere, the case that follows would be
        // testing the wrong state.
        EXPECT_EQ(c->getState().name(), state);
        return c;
    }
};

TEST_F(CollectionStates, EveryCommandInEveryState) {
    // The cases share one table: the delete in StateView takes a person away and the store in
    // StateEditNew adds one. Six persons leave enough neighbours for the navigation cases that
    // follow the delete.
    addPersons(6);
    struct Case {
        const char* state;
        Op op;
        const char* result;  // the state it leads to; nullptr: refused
        const char* event;   // the listener it fires
    };
    // Four states times nine commands, one row each. Result and event are either both given or
    // both nullptr, and the loop relies on that when it looks up the event. A new state or command
    // needs its full set of rows.
    const Case cases[] = {
        {"StateEmpty", Op::New, "StateEditNew", "new"},
        {"StateEmpty", Op::Edit, nullptr, nullptr},
        {"StateEmpty", Op::Abort, nullptr, nullptr},
        {"StateEmpty", Op::Store, nullptr, nullptr},
        {"StateEmpty", Op::Delete, nullptr, nullptr},
        {"StateEmpty", Op::Begin, nullptr, nullptr},
        {"StateEmpty", Op::Prev, nullptr, nullptr},
        {"StateEmpty", Op::Next, nullptr, nullptr},
        {"StateEmpty", Op::End, nullptr, nullptr},

        {"StateView", Op::New, "StateEditNew", "new"},
        {"StateView", Op::Edit, "StateEditCurrent", "edit"},
        {"StateView", Op::Abort, nullptr, nullptr},
        {"StateView", Op::Store, nullptr, nullptr},
        {"StateView", Op::Delete, "StateView", "delete"},
        {"StateView", Op::Begin, "StateView", "navigate"},
        {"StateView", Op::Prev, "StateView", "navigate"},
        {"StateView", Op::Next, "StateView", "navigate"},
        {"StateView", Op::End, "StateView", "navigate"},

        {"StateEditNew", Op::New, nullptr, nullptr},
        {"StateEditNew", Op::Edit, nullptr, nullptr},
        {"StateEditNew", Op::Abort, "StateView", "abort"},
        {"StateEditNew", Op::Store, "StateView", "store"},
        {"StateEditNew", Op::Delete, nullptr, nullptr},
        {"StateEditNew", Op::Begin, nullptr, nullptr},
        {"StateEditNew", Op::Prev, nullptr, nullptr},
        {"StateEditNew", Op::Next, nullptr, nullptr},
        {"StateEditNew", Op::End, nullptr, nullptr},

        {"StateEditCurrent", Op::New, nullptr, nullptr},
        {"StateEditCurrent", Op::Edit, nullptr, nullptr},
        {"StateEditCurrent", Op::Abort, "StateView", "abort"},
        {"StateEditCurrent", Op::Store, "StateView", "store"},
        {"StateEditCurrent", Op::Delete, nullptr, nullptr},
        {"StateEditCurrent", Op::Begin, nullptr, nullptr},
        {"StateEditCurrent", Op::Prev, nullptr, nullptr},
        {"StateEditCurrent", Op::Next, nullptr, nullptr},
        {"StateEditCurrent", Op::End, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.state) + " " + opName(k.op));
        // A fresh collection for each case, so no edit state is carried over into the next one.
        auto c = inState(k.state);
        const bool editing = c->inEditMode();
        const Ids ids = c->getIdList();
        const auto current = c->getCurrentId();
        const std::int64_t tableSize = here.persons->getSize();
        // Attached after the setup, so the events fired while bringing the collection into its
        // state are not counted.
        Recorder recorder(*c);
        // A refusal must come before any effect, so everything a command could touch is compared
        // with the values taken above: state, edit mode, list, current record, table size and
        // events.
        if (!k.result) {
            try {
                run(*c, k.op);
                ADD_FAILURE() << "no StateError";
            } catch (const StateError& e) {
                EXPECT_EQ(e.what(), "invalid state (current state is " + std::string(k.state) + ")");
            }
            EXPECT_EQ(c->getState().name(), std::string(k.state));
            EXPECT_EQ(c->inEditMode(), editing);
            EXPECT_EQ(c->getIdList(), ids);
            EXPECT_EQ(c->getCurrentId(), current);
            EXPECT_EQ(here.persons->getSize(), tableSize);
            EXPECT_TRUE(recorder.events.empty());
            // Skips the checks for accepted commands, which would build strings from a null
            // result.
            continue;
        }
        run(*c, k.op);
        EXPECT_EQ(c->getState().name(), std::string(k.result));
        // Both edit states have names that begin with StateEdit, so the expected edit mode can be
        // read from the name of the resulting state.
        EXPECT_EQ(c->inEditMode(), std::string(k.result).starts_with("StateEdit"));
        // Only the named listener is counted, because a command may rightly fire others too;
        // moving, for example, fires currentid besides navigate.
        EXPECT_EQ(recorder.count(k.event), 1);
    }
}

TEST_F(CollectionStates, NavigationMovesWithinTheListAndStopsAtItsEnds) {
    const Ids ids = addPersons(3);
    auto c = here.collection();
    struct Step {
        Op op;
        std::int64_t number;
        int navigates;
    };
    // The steps build on each other, starting at number 0 of three records: prev stays at 0, next
    // goes to 1, end to 2, next stays at 2, prev goes to 1 and begin to 0. A step that does not
    // move fires nothing and raises no error.
    const Step steps[] = {{Op::Prev, 0, 0}, {Op::Next, 1, 1}, {Op::End, 2, 1}, {Op::Next, 2, 0},
                          {Op::Prev, 1, 1}, {Op::Begin, 0, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(opName(s.op));
        // A new recorder for each step starts the counts at zero.
        Recorder recorder(*c);
        run(*c, s.op);
        EXPECT_EQ(c->getCurrentNumber(), s.number);
        EXPECT_EQ(c->getCurrentId(), ids[static_cast<std::size_t>(s.number)]);
        EXPECT_EQ(recorder.count("navigate"), s.navigates);
        EXPECT_EQ(recorder.count("currentid"), s.navigates);
    }
}

TEST_F(CollectionStates, ArrivingAndLeavingRecordsRetakeTheViewStateOutsideEditing) {
    // StateEmpty takes a record that arrives and becomes StateView.
    auto few = here.collection(aantalBelow(2));
    EXPECT_EQ(few->getState().name(), std::string("StateEmpty"));
    const std::int64_t one = here.addPerson("Een", 1);
    EXPECT_EQ(few->getState().name(), std::string("StateView"));
    EXPECT_EQ(few->getCurrentId(), one);

    // StateView becomes StateEmpty when its last record leaves by a change.
    auto rec = here.persons->getObjectById(one);
    // With aantal 5 the record no longer meets the condition below 2. It leaves this collection
    // but stays in the table, where the unconditioned collection further on still finds it.
    rec->set("aantal", 5);
    here.persons->updateObject(*rec);
    EXPECT_TRUE(few->isEmpty());
    EXPECT_EQ(few->getState().name(), std::string("StateEmpty"));
    EXPECT_EQ(few->getCurrentId(), std::nullopt);

    // The edit states stay whatever comes or goes.
    auto all = here.collection();
    // Edits the very record that is removed a few lines below, the hardest case for keeping the
    // edit state.
    all->edit();
    auto news = here.collection(aantalBelow(2));
    // Starts from StateEmpty, as no person meets the condition at this point.
    news->newRecord();
    here.persons->removeObjectById(one);
    EXPECT_EQ(all->getState().name(), std::string("StateEditCurrent"));
    EXPECT_TRUE(all->isEmpty());
    // With aantal 1 this person enters both collections, so both lists are filled again before
    // their edits are aborted.
    const std::int64_t two = here.addPerson("Twee", 1);
    EXPECT_EQ(news->getState().name(), std::string("StateEditNew"));
    EXPECT_EQ(news->getIdList(), (Ids{two}));

    // Leaving the edit state looks at the list as it is now.
    news->abort();
    // The new record was begun from StateEmpty, yet abort leads to StateView because a person has
    // arrived since. The state to return to is not remembered but follows from the list.
    EXPECT_EQ(news->getState().name(), std::string("StateView"));
    all->abort();
    EXPECT_EQ(all->getState().name(), std::string("StateView"));
    // The record whose edit was aborted no longer exists, so the one that remains has become
    // current.
    EXPECT_EQ(all->getCurrentId(), two);
}

// Each of these calls would rebuild the view or its list under a running edit. They must throw
// before storing the new condition or sort order, which is why the old ones are read back
// afterwards.
TEST_F(CollectionStates, UpdateViewStateAndTheQueryChangesAreRefusedWhileEditing) {
    addPersons(3);
    auto c = here.collection();
    c->edit();
    const Ids ids = c->getIdList();
    EXPECT_THROW(c->updateViewState(), StateError);
    EXPECT_THROW(c->setConditions(aantalBelow(2)), StateError);
    EXPECT_THROW(c->setSort("aantal", false), StateError);
    EXPECT_THROW(c->setSortAscending(false), StateError);
    EXPECT_EQ(c->getIdList(), ids);
    EXPECT_TRUE(c->getConditions().empty());
    EXPECT_EQ(c->getSort(), (std::pair<std::string, bool>{"achternaam", true}));
    EXPECT_EQ(c->getState().name(), std::string("StateEditCurrent"));
}

}  // namespace

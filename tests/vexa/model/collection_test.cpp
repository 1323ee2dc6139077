// Collections against the test server: the record life cycle with the
// current record it leaves, records that come and go through the model,
// sorting and conditions, the selection and selection files, and the
// model's fan-out to its collections.
#include <gtest/gtest.h>

#include "support/collection_fixture.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/model/selectionfile.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using namespace vexa::persistence;
using tessivo::test::CollectionTest;
using tessivo::test::Ids;
using tessivo::test::Recorder;
using tessivo::test::TempDir;

using Events = std::vector<std::string>;

// Gives a value for every column of the person table, the empty id_land included, so that storing
// it as a new record succeeds.
const ValuesMap kNieuw = {{"achternaam", "Nieuw"}, {"aantal", 1}, {"id_land", Value()}};

TEST_F(CollectionTest, StoringTheFirstRecordOfAnEmptyTableMakesItCurrent) {
    auto c = here.collection();
    EXPECT_EQ(c->getState().name(), std::string("StateEmpty"));
    EXPECT_EQ(c->getCurrentNumber(), std::nullopt);
    Recorder recorder(*c);
    c->newRecord();
    const auto stored = c->store(kNieuw);
    EXPECT_EQ(c->getState().name(), std::string("StateView"));
    EXPECT_FALSE(c->inEditMode());
    EXPECT_EQ(c->getIdList(), (Ids{stored->id()}));
    EXPECT_EQ(c->getCurrentId(), stored->id());
    // Compares pointers: the collection hands out the same object that store returned, not an
    // equal copy.
    EXPECT_EQ(c->getCurrentObject(), stored);
    // The order is part of the contract: the record enters the list (refresh) before store is
    // reported, and only then does the current record change from none to this one. Listeners to
    // store can count on an updated list.
    EXPECT_EQ(recorder.events, (Events{"new", "refresh", "store", "navigate", "currentid"}));
}

TEST_F(CollectionTest, AbortingANewRecordOnAnEmptyCollectionReturnsToStateEmpty) {
    auto c = here.collection();
    c->newRecord();
    EXPECT_TRUE(c->inEditMode());
    // Nothing reaches the table before store, so abort has nothing to undo there, and the empty
    // list leads back to StateEmpty.
    c->abort();
    EXPECT_EQ(c->getState().name(), std::string("StateEmpty"));
    EXPECT_FALSE(c->inEditMode());
    EXPECT_TRUE(here.persons->isEmpty());
}

// Text in the number column aantal makes the store fail. A new record reports this as AddError and
// a changed one as TypeError, so code that offers correction has to handle both.
TEST_F(CollectionTest, AFailedStoreKeepsTheEditStateForCorrection) {
    const Ids ids = addPersons(2);
    auto c = here.collection();
    c->newRecord();
    EXPECT_THROW(c->store({{"achternaam", "Nieuw"}, {"aantal", "veel"}, {"id_land", Value()}}), AddError);
    EXPECT_EQ(c->getState().name(), std::string("StateEditNew"));
    EXPECT_TRUE(c->inEditMode());
    EXPECT_EQ(c->getIdList(), ids);
    // Needed before the edit below, which is refused while a new record is still open.
    c->abort();

    c->edit();
    EXPECT_THROW(c->store({{"aantal", "veel"}}), TypeError);
    EXPECT_EQ(c->getState().name(), std::string("StateEditCurrent"));
    EXPECT_TRUE(c->inEditMode());
    // Corrected, the same edit stores.
    const auto stored = c->store({{"aantal", 9}});
    EXPECT_EQ(stored->id(), ids[0]);
    // With the record gone from the cache, the next line has to fetch it again and so checks what
    // was stored, not the object still in memory.
    here.persons->removeFromCache(ids[0]);
    EXPECT_EQ(here.persons->getObjectById(ids[0])->get("aantal"), Value(9));
}

TEST_F(CollectionTest, StoringAnEditStoresTheRecordWhoseEditBegan) {
    const Ids ids = addPersons(3);
    auto c = here.collection();
    c->setCurrentNumber(1);
    c->edit();
    // Another record arrives in front while editing; the edit keeps its record.
    const std::int64_t added = here.addPerson("Z");
    // The arrival took place 0 and pushed the edited record from 1 to 2. An edit that remembered
    // its position instead of its record would now store into the wrong person.
    EXPECT_EQ(c->getCurrentNumber(), 2);
    Recorder recorder(*c);
    const auto stored = c->store({{"achternaam", "Bakker"}});
    EXPECT_EQ(stored->id(), ids[1]);
    EXPECT_EQ(c->getCurrentId(), ids[1]);
    // The changed name does not move the record, although the list is sorted by achternaam; only a
    // re-query sorts again.
    EXPECT_EQ(c->getIdList(), (Ids{added, ids[0], ids[1], ids[2]}));
    // No navigate or currentid event, because the same record is still current.
    EXPECT_EQ(recorder.events, (Events{"refresh", "store"}));
}

TEST_F(CollectionTest, DeletingMovesToTheNextRecordElseThePreviousElseNone) {
    const Ids ids = addPersons(3);
    // The middle record, then the last, then the only one left.
    auto c = here.collection();
    c->setCurrentNumber(1);
    Recorder recorder(*c);
    c->deleteRecord();
    // The number stays 1 while the record behind it changes: taking the middle one out of three
    // moves the last into its place.
    EXPECT_EQ(c->getCurrentNumber(), 1);
    EXPECT_EQ(c->getCurrentId(), ids[2]);
    EXPECT_EQ(recorder.count("delete"), 1);
    // The current id has changed, but that is reported by delete alone. A listener that shows the
    // current record has to follow delete as well as navigate.
    EXPECT_EQ(recorder.count("navigate"), 0);

    c->end();
    c->deleteRecord();
    // No record follows the last one, so the current number drops from 1 to 0.
    EXPECT_EQ(c->getCurrentNumber(), 0);
    EXPECT_EQ(c->getCurrentId(), ids[0]);
    EXPECT_EQ(c->getState().name(), std::string("StateView"));

    c->deleteRecord();
    EXPECT_EQ(c->getCurrentNumber(), std::nullopt);
    EXPECT_EQ(c->getCurrentId(), std::nullopt);
    EXPECT_EQ(c->getState().name(), std::string("StateEmpty"));
    EXPECT_TRUE(here.persons->isEmpty());
}

// The starting lists differ: all holds three persons, few only those with aantal 1 and 2. Each
// arrival is then judged against the conditions of each collection separately.
TEST_F(CollectionTest, OwnRecordsEnterAtTheFrontOfEveryCollectionThatTheyMeet) {
    const Ids ids = addPersons(3);  // aantal 1, 2, 3
    auto all = here.collection();
    auto few = here.collection(aantalBelow(3));
    all->setCurrentNumber(1);
    Recorder allEvents(*all);
    Recorder fewEvents(*few);

    // With aantal 10 this person fits only the unconditioned collection.
    const std::int64_t big = here.addPerson("X", 10);
    EXPECT_EQ(all->getIdList(), (Ids{big, ids[0], ids[1], ids[2]}));
    // The current record stays current one place further.
    EXPECT_EQ(all->getCurrentNumber(), 2);
    EXPECT_EQ(all->getCurrentId(), ids[1]);
    // Only the list changed, not the current record, so refresh comes without navigate although
    // the current number went from 1 to 2.
    EXPECT_EQ(allEvents.events, (Events{"refresh"}));
    // A record that does not meet the conditions changes nothing, fires nothing.
    EXPECT_EQ(few->getIdList(), (Ids{ids[0], ids[1]}));
    EXPECT_TRUE(fewEvents.events.empty());

    // A re-query sorts it in.
    all->setSort("achternaam", true);
    // Column and direction are the ones already in use, yet setting them queries again and moves
    // the new person from the front to its sorted place.
    EXPECT_EQ(all->getIdList(), (Ids{ids[0], ids[1], ids[2], big}));
    EXPECT_EQ(all->getCurrentId(), ids[1]);

    // Collections with the same conditions take a record alike.
    auto fewToo = here.collection(aantalBelow(3));
    const std::int64_t small = here.addPerson("Y", 1);
    EXPECT_EQ(few->getIdList(), (Ids{small, ids[0], ids[1]}));
    EXPECT_EQ(fewToo->getIdList(), few->getIdList());
    EXPECT_EQ(all->getIdList().front(), small);
}

TEST_F(CollectionTest, OwnChangesMoveRecordsInAndOutOfTheListAndTheSelection) {
    const Ids ids = addPersons(3);
    // Holds the first two persons, with aantal 1 and 2, both selected and the second current. The
    // steps below push one out, let one in and remove one.
    auto few = here.collection(aantalBelow(3));
    few->selectAll();
    few->setCurrentNumber(1);

    auto second = here.persons->getObjectById(ids[1]);
    // With aantal 8 the record leaves the list although it still exists. It has to leave the
    // selection too, and as it was current, the remaining record takes over.
    second->set("aantal", 8);
    here.persons->updateObject(*second);
    EXPECT_EQ(few->getIdList(), (Ids{ids[0]}));
    EXPECT_EQ(few->getSelection(), (Ids{ids[0]}));
    EXPECT_EQ(few->getCurrentId(), ids[0]);

    auto third = here.persons->getObjectById(ids[2]);
    third->set("aantal", 0);
    here.persons->updateObject(*third);
    // The third person went from 3 to 0 and comes in at the front. It is not selected, as
    // selectAll took only the records present at that time, and the current record moves from
    // number 0 to 1.
    EXPECT_EQ(few->getIdList(), (Ids{ids[2], ids[0]}));
    EXPECT_EQ(few->getCurrentId(), ids[0]);
    EXPECT_EQ(few->getCurrentNumber(), 1);

    here.persons->removeObjectById(ids[0]);
    EXPECT_EQ(few->getIdList(), (Ids{ids[2]}));
    // The only selected record was the one removed; the person that came in later does not take
    // its place in the selection.
    EXPECT_TRUE(few->getSelection().empty());
    EXPECT_EQ(few->getCurrentId(), ids[2]);
}

TEST_F(CollectionTest, SortingKeepsTheCurrentRecordAndAFaultyColumnChangesNothing) {
    const Ids ids = addPersons(4);
    auto c = here.collection();
    c->setCurrentNumber(1);
    Recorder recorder(*c);
    c->setSortAscending(false);
    EXPECT_EQ(c->getIdList(), (Ids{ids[3], ids[2], ids[1], ids[0]}));
    // Reversing four records takes number 1 to 4 - 1 - 1 = 2. The record is kept and its number
    // follows, so no navigate event is fired.
    EXPECT_EQ(c->getCurrentNumber(), 2);
    EXPECT_EQ(c->getCurrentId(), ids[1]);
    EXPECT_EQ(recorder.events, (Events{"refresh", "sorting"}));

    // The column is checked before anything is assigned, so the sort order and list from the
    // previous step remain.
    EXPECT_THROW(c->setSortColumnName("geenkolom"), ValueError);
    EXPECT_EQ(c->getSort(), (std::pair<std::string, bool>{"achternaam", false}));
    EXPECT_EQ(c->getIdList(), (Ids{ids[3], ids[2], ids[1], ids[0]}));
    // The empty name stands for the first column.
    c->setSortColumnName("");
    EXPECT_EQ(c->getSortColumnName(), "achternaam");
}

TEST_F(CollectionTest, NewConditionsMakeTheFirstRecordCurrentAndCutTheSelection) {
    const Ids ids = addPersons(4);
    auto c = here.collection();
    c->selectAll();
    // Makes the last record current, so that the return to number 0 below is a real move. Sorting
    // keeps the current record; new conditions do not, even if it were still in the list.
    c->end();
    Recorder recorder(*c);
    c->setConditions(aantalBelow(3));
    EXPECT_EQ(c->getIdList(), (Ids{ids[0], ids[1]}));
    EXPECT_EQ(c->getCurrentNumber(), 0);
    EXPECT_EQ(c->getSelection(), (Ids{ids[0], ids[1]}));
    // The selection shrank from four ids to two without a selection event, so whoever shows the
    // selection must also follow refresh. Here navigate comes before refresh, unlike when the
    // first record is stored.
    EXPECT_EQ(recorder.events, (Events{"navigate", "currentid", "refresh"}));

    // No person has an aantal below 0. An empty result is no error: it leads to StateEmpty without
    // a current record or selection.
    c->setConditions(aantalBelow(0));
    EXPECT_EQ(c->getState().name(), std::string("StateEmpty"));
    EXPECT_EQ(c->getCurrentNumber(), std::nullopt);
    EXPECT_TRUE(c->getSelection().empty());
    // A value of the wrong kind for the column changes nothing.
    EXPECT_THROW(c->setConditions({Condition::equals("Persoon", "aantal", "veel")}), TypeError);
    EXPECT_EQ(c->getConditions().size(), 1u);
}

TEST_F(CollectionTest, PositionsAndIdsOutsideTheList) {
    const Ids ids = addPersons(3);
    auto c = here.collection();
    try {
        // Three records have the numbers 0 to 2, so 3 is the first one outside, and the message
        // names these bounds.
        c->setCurrentNumber(3);
        ADD_FAILURE() << "no IndexError";
    } catch (const IndexError& e) {
        EXPECT_STREQ(e.what(), "number 3 out of bounds: 0, 2");
    }
    EXPECT_THROW(c->setCurrentNumber(-1), IndexError);
    EXPECT_EQ(c->getCurrentNumber(), 0);

    Recorder recorder(*c);
    // An id that is not in the list is ignored without error or event, whereas a number outside
    // the list throws.
    c->setCurrentNumberById(999);
    EXPECT_EQ(c->getCurrentNumber(), 0);
    EXPECT_TRUE(recorder.events.empty());

    // Reading by number gives a null pointer outside the list, so callers must check the result
    // before using it.
    EXPECT_EQ(c->getObjectByNumber(3), nullptr);
    EXPECT_EQ(c->getObjectByNumber(2)->id(), ids[2]);
    auto few = here.collection(aantalBelow(2));
    try {
        // This person exists in the table with aantal 3 but does not meet the condition below 2.
        // Asking the collection for an id therefore throws even though the record is there.
        few->getObjectById(ids[2]);
        ADD_FAILURE() << "no GetError";
    } catch (const GetError& e) {
        EXPECT_EQ(e.what(), "No such id in collection: " + std::to_string(ids[2]));
    }
}

TEST_F(CollectionTest, SelectionOperations) {
    const Ids ids = addPersons(3);
    auto c = here.collection();
    Recorder recorder(*c);
    c->setSelected(1, true);
    // One change of the selection fires both events, refresh first.
    EXPECT_EQ(recorder.events, (Events{"refresh", "selection"}));
    EXPECT_TRUE(c->getSelected(1));
    EXPECT_FALSE(c->getSelected(0));
    // Number 1 was selected, so inverting gives numbers 0 and 2, in the order of the list.
    c->selectInvert();
    EXPECT_EQ(c->getSelection(), (Ids{ids[0], ids[2]}));
    c->setSelected(0, false);
    EXPECT_EQ(c->getSelection(), (Ids{ids[2]}));
    // Only ids of the list are taken, each once.
    c->setSelection({ids[1], 999, ids[1], ids[0]});
    // The result follows the order in which the ids were given, not that of the list; 999 and the
    // repeated id are dropped silently.
    EXPECT_EQ(c->getSelection(), (Ids{ids[1], ids[0]}));
    c->selectAll();
    EXPECT_EQ(c->getSelection(), ids);
    c->selectNone();
    EXPECT_TRUE(c->getSelection().empty());
    EXPECT_THROW(c->setSelected(3, true), IndexError);
}

TEST_F(CollectionTest, SelectionFilesRoundTripAndBelongToTheirTable) {
    const Ids ids = addPersons(3);
    TempDir dir;
    const auto file = dir.path() / "keuze.sel";
    auto c = here.collection();
    // Deliberately not in list order, so that the file and the reading back can be seen to keep
    // the order of the selection.
    c->setSelection({ids[2], ids[0]});
    c->saveSelectionToFile(file);
    EXPECT_EQ(readSelectionFile(file), (SelectionFileContent{"Persoon", {ids[2], ids[0]}}));

    c->selectNone();
    c->readSelectionFromFile(file);
    EXPECT_EQ(c->getSelection(), (Ids{ids[2], ids[0]}));

    // Ids that left the collection are not selected.
    auto few = here.collection(aantalBelow(3));
    few->readSelectionFromFile(file);
    // The file names the third and the first person. The third has aantal 3 and is not in this
    // collection, so it is passed over without an error.
    EXPECT_EQ(few->getSelection(), (Ids{ids[0]}));

    // A selection of persons does not go into organisations.
    Model organisations(here.database->getTableByName("Instantie"));
    auto other = std::make_shared<Collection>(organisations);
    try {
        other->readSelectionFromFile(file);
        ADD_FAILURE() << "no WrongTableError";
    } catch (const WrongTableError& e) {
        // The message is nothing but the name of the table the file belongs to, so callers can
        // build their own text around it.
        EXPECT_STREQ(e.what(), "Persoon");
    }

    // A damaged file changes nothing.
    tessivo::test::writeFile(file, "(u'Persoon', [1, 2])");
    // Attached just before the failing read, to show that the file is judged before the selection
    // is touched or any listener called.
    Recorder recorder(*c);
    EXPECT_THROW(c->readSelectionFromFile(file), IOError);
    EXPECT_EQ(c->getSelection(), (Ids{ids[2], ids[0]}));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(CollectionTest, AllColumnNamesFollowTheRelations) {
    auto c = here.collection();
    // The link column id_land is followed into the table it points to, which adds landnaam under a
    // dotted name. getColumnNames stops at the table's own three columns.
    EXPECT_EQ(c->getAllColumnNames(),
              (std::vector<std::string>{"achternaam", "aantal", "id_land", "id_land.landnaam"}));
    EXPECT_TRUE(c->columnExists("id_land.landnaam"));
    EXPECT_EQ(c->getColumnNames().size(), 3u);
    EXPECT_EQ(c->getTypeMap().at("aantal")->className(), "IntType");
}

TEST_F(CollectionTest, TheModelHoldsCollectionsByNameInOrder) {
    Model& model = *here.model;
    // Every model holds its system collections from the start.
    const std::vector<std::string> system = {"default", "find", "collection", "selection", "dialog-temp"};
    EXPECT_EQ(model.getCollectionNames(), system);
    for (const std::string& name : system) EXPECT_TRUE(model.isSystemCollection(name)) << name;
    auto a = std::make_shared<Collection>(model);
    auto b = std::make_shared<Collection>(model);
    model.addCollection("mine", a);
    model.addCollection("theirs", b);
    // Marks the name before the rename below, which shows what the mark is attached to.
    model.markAsSystemCollection("mine");
    try {
        model.addCollection("mine", b);
        ADD_FAILURE() << "no error";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "trying to overwrite collection: mine");
    }
    EXPECT_THROW(model.addCollection("default", b), ValueError);
    // Renaming keeps the place in the order: standaard stands where mine stood, before theirs. The
    // collection itself learns its new name too.
    model.renameCollectionByName("mine", "standaard");
    std::vector<std::string> expected = system;
    expected.insert(expected.end(), {"standaard", "theirs"});
    EXPECT_EQ(model.getCollectionNames(), expected);
    EXPECT_EQ(a->getName(), "standaard");
    EXPECT_EQ(model.getCollectionByName("theirs"), b);
    EXPECT_THROW(model.renameCollectionByName("theirs", "standaard"), ValueError);
    // The system mark stays with the name and does not move along with the renamed collection.
    // Whoever renames a marked collection has to mark the new name as well.
    EXPECT_TRUE(model.isSystemCollection("mine"));

    // A collection the model let go of no longer follows the table.
    EXPECT_TRUE(model.deleteCollectionByName("theirs"));
    const std::int64_t id = here.addPerson("A");
    EXPECT_EQ(a->getIdList(), (Ids{id}));
    EXPECT_EQ(model.getCollectionByName("default")->getIdList(), (Ids{id}));
    // The test still holds the collection, so it lives on, but it gets no more changes and has
    // lost its name.
    EXPECT_TRUE(b->isEmpty());
    EXPECT_EQ(b->getName(), "");
}

TEST_F(CollectionTest, AFailingListenerDoesNotKeepOtherCollectionsFromAChange) {
    auto first = here.collection();
    auto second = here.collection();
    // The subscription is kept in a variable so that the listener is still attached when the
    // person is added.
    vexa::Subscription failing = first->addRefreshListener([] { throw std::runtime_error("view failed"); });
    const std::int64_t id = here.addPerson("A");
    // The list is brought up to date before the listener runs, so even the collection whose
    // listener throws is complete. The exception does not reach the code that added the person
    // either.
    EXPECT_EQ(first->getIdList(), (Ids{id}));
    EXPECT_EQ(second->getIdList(), (Ids{id}));
}

TEST_F(CollectionTest, ACollectionOutsideTheModelStillFollowsItsOwnCommands) {
    addPersons(2);
    // Never handed to addCollection, so the model cannot pass changes on to it by name. Its own
    // store and delete must therefore update its list: from 2 to 3 records and back to 2.
    auto loose = std::make_shared<Collection>(*here.model);
    loose->newRecord();
    const std::int64_t stored = loose->store(kNieuw)->id();
    EXPECT_EQ(loose->getCurrentId(), stored);
    loose->deleteRecord();
    EXPECT_FALSE(loose->contains(stored));
    EXPECT_EQ(loose->getSize(), 2);
}

}  // namespace

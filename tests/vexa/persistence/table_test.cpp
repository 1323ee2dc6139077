// Table and DBObject against the test server: the record cache and its
// eviction on other workstations' changes, what the model is told and when,
// the add checks, field accessors, deleted objects, paths through
// relations, column paths and external names, and reverse-delete mode.
#include <gtest/gtest.h>

#include <tuple>

#include "support/database_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/persistence/table.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::ReverseDeleteMode;
using tessivo::test::schemaXml;
using Ids = std::vector<std::int64_t>;

// The tables form a chain, Functie to Persoon to Land, so a path can cross two relations. Some
// columns carry an external name and others do not, which lets the column name tests see the
// fallback to the plain name.
const std::string kSchema = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.stringType\" externalname=\"Land\"/>"
    "</table>"
    "<table name=\"Persoon\">"
    "  <column name=\"achternaam\" type=\"dbtypes.stringType\" externalname=\"Achternaam\"/>"
    "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
    "  <column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "  <column name=\"geboren\" type=\"dbtypes.dateType\"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\" externalname=\"Woonland\"/>"
    "</table>"
    "<table name=\"Functie\">"
    "  <column name=\"functie\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"id_persoon\" type=\"dbtypes.RelationType('Persoon', ['achternaam'])\"/>"
    "</table>");

// A model that writes down what it is told, and what the database held at
// that moment.
class RecordingModel : public TableModel {
public:
    // Registers itself with the table for its whole lifetime and leaves a null model behind on
    // destruction. The table must therefore outlive the model, which holds in the tests because
    // the fixture's databases last longer than a local variable.
    explicit RecordingModel(Table& table) : table_(table) { table.setModel(this); }
    ~RecordingModel() override { table_.setModel(nullptr); }

    void onAddObject(std::int64_t id) override { note("add", id); }
    void onUpdateObject(std::int64_t id) override { note("update", id); }
    void onRemoveObject(std::int64_t id) override { note("remove", id); }
    void onDBChanged(const std::vector<std::int64_t>& ids) override { changed.push_back(ids); }
    // The second entry runs through a relation, so the export test also shows that dotted paths
    // come through unchanged.
    ExportMap getExports() const override { return {{"_default", {"achternaam", "id_land.landnaam"}}}; }

    std::vector<std::string> calls;
    std::vector<Ids> changed;

private:
    // Asks the table for the record at the moment of the call, with an empty set of conditions so
    // that only its existence counts. A call made before the write would show up as "add 1 gone"
    // or "remove 1 stored".
    void note(const std::string& what, std::int64_t id) {
        // Told after the write: the record is already (or no longer) there.
        const bool stored = table_.checkObjectWithConditions(id, {});
        calls.push_back(what + " " + std::to_string(id) + (stored ? " stored" : " gone"));
    }
    Table& table_;
};

// Gives a value for each of the five columns of Persoon, because addObject refuses a set with one
// missing. Tests that need a faulty set start from this one and spoil a single entry. Without a
// second argument the country reference is empty.
ValuesMap person(const std::string& naam, Value land = Value()) {
    return {{"achternaam", naam}, {"aantal", 1}, {"actief", true}, {"geboren", "2008/01/18"}, {"id_land", land}};
}

class Tables : public DatabaseTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before two workstations are opened on a database that may not be there.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure()) return;
        std::tie(a, b) = openTwoWorkstations(kSchema);
    }
    // The second workstation on the same database.
    Database& other() { return *b; }
    Table& table(const std::string& name) { return a->getTableByName(name); }

    // Both pointers are filled in by SetUp and are not deleted here. Tests act through the first
    // and use the second to play the colleague.
    Database* a = nullptr;
    Database* b = nullptr;
};

// Object identity is compared here, not only content. As long as a record stays cached, each
// lookup must return the very same object, so that all holders see one another's changes.
TEST_F(Tables, OneObjectPerIdUntilAnotherWorkstationsChangeEvictsIt) {
    Table& persons = table("Persoon");
    RecordingModel model(persons);
    const auto added = persons.addObject(person("Jansen"));
    EXPECT_EQ(persons.getObjectById(added->id()), added);
    // Dropping the cache entry forces the next lookup to read the database. The old object is
    // still held by this test, so the new one cannot land on the same address and the inequality
    // below is reliable.
    persons.removeFromCache(added->id());
    const auto read = persons.getObjectById(added->id());
    EXPECT_NE(read, added);
    EXPECT_EQ(read->getValues(), added->getValues());
    EXPECT_EQ(persons.getObjectById(added->id()), read);

    // Another workstation changes the record: nothing happens here until the
    // change comes in.
    Table& theirs = other().getTableByName("Persoon");
    auto their = theirs.getObjectById(read->id());
    their->set("achternaam", "Jansen-de Vries");
    // The write goes through the other workstation's table, so this table's cache still holds the
    // old object until onDBChanged is called by hand below.
    theirs.updateObject(*their);
    EXPECT_EQ(persons.getObjectById(read->id()), read);

    persons.onDBChanged();
    // One call to the model with one id: the record's own add was already known and is not
    // reported again.
    EXPECT_EQ(model.changed, (std::vector<Ids>{{read->id()}}));
    const auto fresh = persons.getObjectById(read->id());
    EXPECT_NE(fresh, read);
    EXPECT_EQ(fresh->get("achternaam"), Value("Jansen-de Vries"));
    // The holder of the old object keeps a stale but usable one.
    EXPECT_EQ(read->get("achternaam"), Value("Jansen"));
    EXPECT_FALSE(read->isDeleted());
    // After the change is taken in, this table's last version has caught up with the one the other
    // workstation finds in the database.
    EXPECT_EQ(persons.getLastVersion(), other().getLastVersion("Persoon"));
}

// Each write takes the next version of the table: the add gets 1, the update 2 and the removal 3.
// Own writes reach the model through the add, update and remove calls and must not come back a
// second time as a change from outside.
TEST_F(Tables, OwnChangesAreToldOnceAfterTheWrite) {
    Table& persons = table("Persoon");
    RecordingModel model(persons);
    const auto p = persons.addObject(person("Jansen"));
    p->set("aantal", 5);
    persons.updateObject(*p);
    persons.removeObjectById(p->getId());
    EXPECT_EQ(model.calls, (std::vector<std::string>{"add 1 stored", "update 1 stored", "remove 1 gone"}));
    EXPECT_EQ(persons.getLastVersion(), 3);
    // The events of our own writes find nothing new.
    persons.onDBChanged();
    EXPECT_TRUE(model.changed.empty());

    // A failed write tells nobody.
    EXPECT_THROW(persons.removeObjectById(1), RemoveError);
    EXPECT_THROW(persons.addObject({{"achternaam", "x"}}), AddError);
    EXPECT_EQ(model.calls.size(), 3u);
}

// An own write may not simply raise the last known version. If the third write moved it from 1 to
// 3 and forgot the gap, version 2 would never be asked for and the other workstation's record
// would stay unseen.
TEST_F(Tables, ChangesOfOthersBetweenOwnWritesAreNotLost) {
    Table& mine = table("Persoon");
    Table& theirs = other().getTableByName("Persoon");
    RecordingModel model(mine);
    mine.addObject(person("een"));                      // version 1
    const auto their = theirs.addObject(person("twee"));  // version 2, not seen here yet
    mine.addObject(person("drie"));                     // version 3
    // The plain query of what is above the last known version includes our
    // own third record; the table leaves that out.
    EXPECT_EQ(a->getChangedIdList("Persoon"), (Ids{their->id(), 3}));
    mine.onDBChanged();
    EXPECT_EQ(model.changed, (std::vector<Ids>{{their->id()}}));
    // Only after the gap has been taken in does the known version stand at 3, and the next call
    // then finds nothing more to report.
    EXPECT_EQ(mine.getLastVersion(), 3);
    mine.onDBChanged();
    EXPECT_EQ(model.changed.size(), 1u);
}

// Looking only for versions above the last known one is not enough, since a record can appear
// later with a version equal to it.
TEST_F(Tables, AChangeCommittedLateWithAnEqualVersionIsNotLost) {
    Table& mine = table("Persoon");
    Table& theirs = other().getTableByName("Persoon");
    RecordingModel model(mine);
    const auto first = theirs.addObject(person("een"));
    mine.onDBChanged();
    // The rest depends on version 1 being the last one taken in, so the test stops here if that is
    // not so.
    ASSERT_EQ(mine.getLastVersion(), 1);
    // Two workstations that store at the same moment may give two records
    // one version; the second commit arrives after the first was taken in.
    const auto late = theirs.addObject(person("twee"));
    // The add gave this record version 2. Setting it back to 1 with plain SQL puts it level with
    // what this table already knows, as a late commit would.
    execute("UPDATE Persoon SET version = 1 WHERE id = ?", {late->id()});
    mine.onDBChanged();
    EXPECT_EQ(model.changed, (std::vector<Ids>{{first->id()}, {late->id()}}));
    // Both records now stand at version 1, yet neither may be reported again. Records already
    // taken in at the last version have to be told apart from new ones at that same version.
    mine.onDBChanged();
    EXPECT_EQ(model.changed.size(), 2u);
}

// Each faulty set has exactly one fault, so the message can only come from the check it is meant
// for.
TEST_F(Tables, AddChecksColumnsAndValuesBeforeWriting) {
    Table& persons = table("Persoon");
    ValuesMap unknown = person("Jansen");
    unknown["naam"] = "x";
    ValuesMap invalid = person("Jansen");
    invalid["aantal"] = "abc";
    ValuesMap missing = person("Jansen");
    missing.erase("geboren");
    struct Case {
        ValuesMap values;
        std::string message;
    };
    for (const Case& c : {Case{unknown, "unknown column: 'naam'"},
                          Case{invalid, "invalid value in field: aantal, value=`abc`"},
                          Case{missing, "Missing arguments: geboren"}}) {
        try {
            persons.addObject(c.values);
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no AddError for " << c.message;
        } catch (const AddError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Nothing was written, not even an id taken.
    EXPECT_TRUE(persons.isEmpty());
    // Receiving id 1 shows that the three refused adds did not use up a number.
    EXPECT_EQ(persons.addObject(person("Jansen"))->id(), 1);
}

// The set is all or nothing, and whether a table counts as unused depends on its past, not on its
// present number of records.
TEST_F(Tables, ASetOfRecordsGoesOnlyIntoATableThatNeverHeldOne) {
    Table& persons = table("Persoon");
    ValuesMap invalid = person("Pieters");
    invalid["aantal"] = "abc";
    // The faulty row comes second on purpose: a version that writes row by row would leave Jansen
    // behind. The refused call must not mark the table as used either, because the next call still
    // has to add two records.
    EXPECT_THROW(persons.addObjectsToUnusedTable({person("Jansen"), invalid}), AddError);
    EXPECT_TRUE(persons.isEmpty());  // the valid row before it was not written either

    EXPECT_EQ(persons.addObjectsToUnusedTable({person("Jansen"), person("Pieters")}), 2u);
    EXPECT_EQ(persons.getSize(), 2);
    // Another workstation, or a second start, adds nothing.
    EXPECT_EQ(other().getTableByName("Persoon").addObjectsToUnusedTable({person("Klaassen")}), 0u);
    EXPECT_EQ(persons.addObjectsToUnusedTable({person("Klaassen")}), 0u);
    EXPECT_EQ(persons.getSize(), 2);

    // A table whose only record was removed has been in use.
    Table& positions = table("Functie");
    // Adds a record and removes it at once. The table is then empty but no longer unused, so the
    // set offered next is refused with 0 rather than an error.
    positions.removeObjectById(positions.addObject({{"functie", "Directeur"}, {"id_persoon", Value()}})->getId());
    EXPECT_EQ(positions.addObjectsToUnusedTable({{{"functie", "Koster"}, {"id_persoon", Value()}}}), 0u);
    EXPECT_TRUE(positions.isEmpty());
}

// A record is read here in its native, SQL and text form. Each refused write is followed by a
// read, because a setter must check before it stores.
TEST_F(Tables, ValuesInTheirThreeFormsAndInvalidWritesKeepTheOldValue) {
    Table& persons = table("Persoon");
    const auto p = persons.addObject(person("Jansen"));
    // In SQL form text becomes bytes, true becomes 1 and the date 2008/01/18 becomes the number
    // 733059. The empty reference stays an empty value and does not turn into 0.
    EXPECT_EQ(p->getSqlValues(), (ValuesMap{{"achternaam", Bytes{"Jansen"}},
                                            {"aantal", 1},
                                            {"actief", 1},
                                            {"geboren", 733059},
                                            {"id_land", Value()}}));
    // The text form has no separate mark for empty: the reference without a country is written as
    // an empty string. True is written as "Ja", and "Nee" is read back as false further on.
    EXPECT_EQ(p->getStringValues(), (std::map<std::string, std::string>{{"achternaam", "Jansen"},
                                                                         {"aantal", "1"},
                                                                         {"actief", "Ja"},
                                                                         {"geboren", "2008/01/18"},
                                                                         {"id_land", ""}}));
    EXPECT_THROW(p->set("aantal", "abc"), TypeError);
    EXPECT_EQ(p->get("aantal"), Value(1));

    Field aantal = p->getField("aantal");
    aantal.setFromString("12");
    EXPECT_EQ(aantal.get(), Value(12));
    // Text that does not parse raises ValueError, while a native value of the wrong kind raises
    // TypeError. Callers that handle both ways of setting have to expect both errors.
    EXPECT_THROW(aantal.setFromString("12.5"), ValueError);
    EXPECT_EQ(aantal.get(), Value(12));
    aantal.setFromSql(7);
    EXPECT_EQ(aantal.getAsString(), "7");
    Field actief = p->getField("actief");
    actief.setFromString("Nee");
    EXPECT_EQ(actief.get(), Value(false));
    EXPECT_EQ(actief.getAsSql(), Value(0));
    // A yes/no column cannot be empty, unlike the relation column above.
    EXPECT_THROW(actief.set(Value()), TypeError);
    EXPECT_EQ(p->getField("geboren").getAsSql(), Value(733059));
    // For a column that is not a relation both questions are answered with null instead of an
    // error.
    EXPECT_EQ(aantal.getRefTable(), nullptr);
    EXPECT_EQ(aantal.getRefObject(), nullptr);

    try {
        p->getField("naam");
        ADD_FAILURE() << "no KeyError";
    } catch (const KeyError& e) {
        EXPECT_STREQ(e.what(), "table 'Persoon': non-existing column: 'naam'");
    }
    EXPECT_THROW(p->get("naam"), KeyError);
    EXPECT_THROW(p->set("naam", "x"), KeyError);

    // Values stored by updateObject come back on reading.
    persons.updateObject(*p);
    // Without this the lookup would return the cached object and compare it with itself. Now the
    // values really come from the database.
    persons.removeFromCache(p->id());
    EXPECT_EQ(persons.getObjectById(p->id())->getValues(), p->getValues());
    // The add gave version 1 and the update 2. The object passed to updateObject carries the new
    // version itself, without being read again.
    EXPECT_EQ(p->getVersion(), 2);
}

// Removal marks the object that callers still hold, so later use of its column values fails loudly
// instead of showing a record that is gone.
TEST_F(Tables, RemovedObjectsRaiseDeletedError) {
    Table& persons = table("Persoon");
    const auto p = persons.addObject(person("Jansen"));
    // Taken before the removal, to show that a field already handed out does not keep giving the
    // old value.
    Field naam = p->getField("achternaam");
    p->setAttribute("gezien", true);
    persons.removeObjectById(p->id());
    EXPECT_TRUE(p->isDeleted());
    try {
        // Even the id is refused once the object is deleted, which is why the checks at the end
        // use the literal 1.
        p->id();
        ADD_FAILURE() << "no DeletedError";
    } catch (const DeletedError& e) {
        EXPECT_STREQ(e.what(), "this object is deleted");
    }
    EXPECT_THROW(p->get("achternaam"), DeletedError);
    EXPECT_THROW(p->set("achternaam", "x"), DeletedError);
    EXPECT_THROW(p->getValues(), DeletedError);
    EXPECT_THROW(naam.get(), DeletedError);
    EXPECT_THROW(naam.setFromString("x"), DeletedError);
    EXPECT_THROW(persons.updateObject(*p), DeletedError);
    // Not a column: still there.
    EXPECT_EQ(p->getAttribute("gezien"), Value(true));
    EXPECT_EQ(&p->getTable(), &persons);
    // The cache lookup answers null for a removed record, while getObjectById raises an error.
    // Code that only wants to know whether an object is loaded should use the first.
    EXPECT_EQ(persons.getCachedObject(1), nullptr);
    EXPECT_THROW(persons.getObjectById(1), GetError);
}

// The four positions cover a complete path and the three ways it can break: an empty reference, a
// country removed after it was referred to, and a person that never existed.
TEST_F(Tables, PathsFollowRelationsAndEndEmptyWhereAReferenceDoes) {
    Table& lands = table("Land");
    Table& persons = table("Persoon");
    Table& positions = table("Functie");
    const auto nl = lands.addObject({{"landnaam", "Nederland"}});
    const auto gone = lands.addObject({{"landnaam", "Atlantis"}});
    const auto jansen = persons.addObject(person("Jansen", nl->id()));
    const auto deJong = persons.addObject(person("de Jong", gone->id()));
    // Removed only after de Jong was stored with its id, so his reference now points to nothing.
    // That path breaks at its second step.
    lands.removeObjectById(gone->id());
    const auto withPerson = positions.addObject({{"functie", "Directeur"}, {"id_persoon", jansen->id()}});
    const auto withoutPerson = positions.addObject({{"functie", "Secretaris"}, {"id_persoon", Value()}});
    const auto removedCountry = positions.addObject({{"functie", "Chef"}, {"id_persoon", deJong->id()}});
    // There is no person 99. Adding a record does not check that the reference leads anywhere, so
    // reading has to cope with it.
    const auto missingPerson = positions.addObject({{"functie", "Koerier"}, {"id_persoon", 99}});

    EXPECT_EQ(withPerson->getValueByPath("id_persoon id_land landnaam"), "Nederland");
    EXPECT_EQ(withPerson->getValueByPath("id_persoon achternaam"), "Jansen");
    // The doubled blank is deliberate: several blanks between two names count as one separator.
    EXPECT_EQ(withPerson->getValueByPath("id_persoon  aantal"), "1");
    // A path that stops at a relation column gives the id of the referred record as text, not a
    // description of that record.
    EXPECT_EQ(withPerson->getValueByPath("id_persoon"), std::to_string(jansen->id()));
    for (const auto& position : {withoutPerson, removedCountry, missingPerson}) {
        EXPECT_EQ(position->getValueByPath("id_persoon id_land landnaam"), "");
        EXPECT_FALSE(position->getFieldByPath("id_persoon id_land landnaam"));
    }
    // The field at the end of a path belongs to the record it reached.
    std::optional<Field> land = withPerson->getFieldByPath("id_persoon id_land");
    ASSERT_TRUE(land);
    EXPECT_EQ(land->getObject(), jansen);
    EXPECT_EQ(land->getRefTable(), &lands);
    EXPECT_EQ(land->getRefObject(), nl);
    // A name on the way that is no column is an error, not an empty text.
    EXPECT_THROW(withPerson->getValueByPath("id_persoon naam"), KeyError);
    EXPECT_THROW(withPerson->getValueByPath(""), KeyError);
}

// Column paths use dots, and columnExists looks through one relation at most:
// id_persoon.id_land.landnaam is refused although each of its steps exists. The id is no column
// either.
TEST_F(Tables, ColumnPathsAndExternalNames) {
    Table& persons = table("Persoon");
    Table& positions = table("Functie");
    EXPECT_TRUE(persons.columnExists("achternaam"));
    EXPECT_FALSE(persons.columnExists("id"));
    EXPECT_TRUE(positions.columnExists("id_persoon.achternaam"));
    EXPECT_FALSE(positions.columnExists("id_persoon.naam"));
    EXPECT_FALSE(positions.columnExists("functie.achternaam"));
    EXPECT_FALSE(positions.columnExists("id_persoon.id_land.landnaam"));

    EXPECT_EQ(persons.getExternalColumnName("achternaam"), "Achternaam");
    EXPECT_EQ(persons.getExternalColumnName("aantal"), "aantal");
    // Each part is translated by its own table: id_land becomes Woonland in Persoon and landnaam
    // becomes Land in Land. A part without an external name keeps its own name.
    EXPECT_EQ(persons.getExternalColumnName("id_land.landnaam"), "Woonland.Land");
    EXPECT_EQ(positions.getExternalColumnName("id_persoon.aantal"), "id_persoon.aantal");
    EXPECT_THROW(positions.getExternalColumnName("functie.naam"), ValueError);

    EXPECT_EQ(persons.getRelationColumnNames(), (std::vector<std::string>{"id_land"}));
    EXPECT_EQ(persons.getRelationTables(), (std::vector<Table*>{&table("Land")}));
    // Referees are relations seen from the other end: the tables that point here, each with the
    // column that does so.
    EXPECT_EQ(persons.getReferees(), (std::vector<Table::Referee>{{"id_persoon", &positions}}));
}

// Without a model there are no exports, and that gives empty lists rather than an error. An
// unknown export name is answered with an empty list too.
TEST_F(Tables, ExportsComeFromTheModel) {
    Table& persons = table("Persoon");
    EXPECT_TRUE(persons.getExports().empty());
    EXPECT_TRUE(persons.getDefaultExport().empty());
    RecordingModel model(persons);
    EXPECT_EQ(persons.getModel(), &model);
    EXPECT_EQ(persons.getDefaultExport(), (std::vector<std::string>{"achternaam", "id_land.landnaam"}));
    EXPECT_TRUE(persons.getExport("adressen").empty());
}

TEST_F(Tables, LocksThroughTheObject) {
    Table& persons = table("Persoon");
    const auto p = persons.addObject(person("Jansen"));
    EXPECT_TRUE(p->lock().acquired);
    const LockAnswer theirs = other().getTableByName("Persoon").getObjectById(p->id())->lock();
    EXPECT_FALSE(theirs.acquired);
    // Compares only the start of the text, since what follows is the moment of locking and differs
    // on each run.
    EXPECT_EQ(theirs.holder.rfind("alice on PC1 at ", 0), 0u) << theirs.holder;
    EXPECT_TRUE(p->release());
    // The refused attempt above left nothing behind: once the holder releases the record, the
    // other workstation can lock it, here by id through its table.
    EXPECT_TRUE(other().getTableByName("Persoon").lockRecord(p->id()).acquired);
}

TEST_F(Tables, ReverseDeleteModeReadsAndRestoresRemovedRecords) {
    Table& persons = table("Persoon");
    RecordingModel model(persons);
    const auto p = persons.addObject(person("Jansen"));
    persons.removeObjectById(p->getId());
    {
        // The mode lasts as long as this object lives, so it needs a name and its own block. An
        // unnamed temporary would end the mode before the next statement.
        ReverseDeleteMode reverse;
        const auto removed = persons.getObjectById(1);
        EXPECT_EQ(removed->get("achternaam"), Value("Jansen"));
        EXPECT_EQ(persons.getIdList(), (Ids{1}));
        // Removing here makes it live again.
        persons.removeObjectById(1);
        // Within the mode the roles are swapped: the record leaves the set of removed ones, so the
        // object held here counts as deleted and the table looks empty.
        EXPECT_TRUE(removed->isDeleted());
        EXPECT_TRUE(persons.isEmpty());
    }
    // Outside the block the same record is an ordinary one again, with its id and values intact.
    EXPECT_EQ(persons.getObjectById(1)->get("achternaam"), Value("Jansen"));
    EXPECT_EQ(persons.getSize(), 1);
}

}  // namespace

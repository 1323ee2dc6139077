// The record store against the test server: ids and versions, the key
// checks, soft deletion and reverse-delete mode, record locks between two
// workstations, and the system records.
#include <gtest/gtest.h>

#include <regex>

#include "support/database_fixture.h"
#include "vexa/core/errors.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::ReverseDeleteMode;
using tessivo::test::schemaXml;

// Drives a Database through its own calls and reads the raw columns with scalar and rows where
// those calls hide the state. The fixture opens one workstation, alice on PC1; tests about sharing
// open a second Database on the same data. Each table has its own counters for ids and versions:
// adding, updating and removing each take the next version, while locking takes none. A removed
// record stays in the table, hidden, until compressDatabase deletes it, and much of what is tested
// here follows from that.
const std::string kSchema = schemaXml(
    "<table name=\"Item\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
    "</table>"
    "<table name=\"Alles\">"
    "  <column name=\"tekst\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"memo\" type=\"dbtypes.memoType\"/>"
    "  <column name=\"getal\" type=\"dbtypes.intType\"/>"
    "  <column name=\"bedrag\" type=\"dbtypes.currencyType\"/>"
    "  <column name=\"datum\" type=\"dbtypes.dateType\"/>"
    "  <column name=\"ja\" type=\"dbtypes.boolType\"/>"
    "  <column name=\"data\" type=\"dbtypes.blobType\"/>"
    "</table>");

// Both keys are present even when aantal has no value, because addRecord and updateRecord refuse a
// map that lacks a column.
ValuesMap item(const std::string& naam, Value aantal = Value()) { return {{"naam", Bytes{naam}}, {"aantal", aantal}}; }

class RecordStore : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // the code would go on to open a database that may not be there.
        if (HasFatalFailure()) return;
        db = &openInitialized(kSchema);
        // These names end up in the lockedby text, which the lock test matches as "alice on PC1
        // at" and a time.
        db->setWorkstation("alice", "PC1");
    }
    Database* db = nullptr;
};

TEST_F(RecordStore, IdsAndVersionsCountUpFromOne) {
    EXPECT_EQ(db->addRecord("Item", item("een", 1)), (AddAnswer{1, 1}));
    EXPECT_EQ(db->addRecord("Item", item("twee")), (AddAnswer{2, 2}));
    // The version counts changes to the table, not to the record: record 1 goes from version 1
    // straight to 3, because adding record 2 took 2.
    EXPECT_EQ(db->updateRecord("Item", 1, item("een!", 10)), 3);
    EXPECT_EQ(db->getRecord("Item", 1), item("een!", 10));
    EXPECT_EQ(db->getRecordVersion("Item", 1), 3);
    EXPECT_EQ(db->getLastVersion("Item"), 3);
    // Versions of different tables are unrelated.
    EXPECT_EQ(db->getLastVersion("Alles"), 0);
    // Takes id 3 without storing a record, so the next add gets 4 and the gap stays.
    EXPECT_EQ(db->_getTableNextId("Item"), 3);  // an id handed out is gone for good
    EXPECT_EQ(db->addRecord("Item", item("vier")).id, 4);
}

TEST_F(RecordStore, StoredValuesOfEveryKindComeBackUnchanged) {
    // The values sit at the edges: a quote and SQL text that would break a statement they were
    // pasted into, the smallest 32-bit integer, and bytes starting with zero, which need the
    // explicit length 3 because a C string would end there.
    const ValuesMap values{{"tekst", Bytes{"h\xc3\xa9 'quoted'; DROP TABLE Item"}},
                           {"memo", Bytes{std::string(5000, 'm')}},
                           {"getal", -2147483647 - 1},
                           {"bedrag", 1234.5678},
                           {"datum", 738000},
                           {"ja", 1},
                           {"data", Bytes{std::string("\0\x01\xff", 3)}}};
    const AddAnswer added = db->addRecord("Alles", values);
    EXPECT_EQ(db->getRecord("Alles", added.id), values);
    ValuesMap empty = values;
    // Only the values are cleared. The keys must stay, since an update has to name every column.
    for (auto& [column, value] : empty) value = Value();
    db->updateRecord("Alles", added.id, empty);
    EXPECT_EQ(db->getRecord("Alles", added.id), empty);
}

TEST_F(RecordStore, KeyChecksOfAddAndUpdate) {
    db->addRecord("Item", item("een"));
    struct Case {
        ValuesMap values;
        std::string message;
    };
    // Missing names are listed in the order of the schema, naam before aantal, and not
    // alphabetically.
    const std::vector<Case> cases = {
        {{{"naam", Bytes{"x"}}}, "Missing arguments: aantal"},
        {{}, "Missing arguments: naam aantal"},
        {{{"naam", Bytes{"x"}}, {"extra", 1}}, "Missing arguments: aantal"},  // missing is tested first
        {{{"naam", Bytes{"x"}}, {"aantal", 1}, {"extra", 1}, {"meer", 2}}, "Wrong arguments: extra meer"},
    };
    for (const Case& c : cases) {
        try {
            db->addRecord("Item", c.values);
            ADD_FAILURE() << "no AddError for " << c.message;
        } catch (const AddError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        try {
            // Record 1 must exist here, because a missing record is reported first and would hide
            // the message about the keys.
            db->updateRecord("Item", 1, c.values);
            ADD_FAILURE() << "no UpdateError for " << c.message;
        } catch (const UpdateError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Nothing was written by the refused calls.
    EXPECT_EQ(db->getLastVersion("Item"), 1);
    EXPECT_EQ(db->getTableSize("Item"), 1);
    // A missing record is reported before wrong keys.
    try {
        db->updateRecord("Item", 99, {{"bad", 1}});
        ADD_FAILURE() << "no UpdateError";
    } catch (const UpdateError& e) {
        EXPECT_STREQ(e.what(), "the record you are trying to update doesnt exist");
    }
    EXPECT_THROW(db->addRecord("Onbekend", item("x")), InvalidTableError);
}

TEST_F(RecordStore, RemovedRecordsAreHiddenButKeepTheirVersions) {
    db->addRecord("Item", item("een"));
    db->addRecord("Item", item("twee"));
    // The two adds took versions 1 and 2, so the removal is change 3 and record 2 now carries that
    // version.
    EXPECT_EQ(db->removeRecord("Item", 2), 3);
    // The removal of the newest record still counts in the last version.
    EXPECT_EQ(db->getLastVersion("Item"), 3);
    // The version of a removed record can still be asked for, while getRecord treats the record as
    // gone. An id that was never stored, such as 42 below, throws in both.
    EXPECT_EQ(db->getRecordVersion("Item", 2), 3);
    EXPECT_EQ(db->getTableSize("Item"), 1);
    try {
        db->getRecord("Item", 2);
        ADD_FAILURE() << "no GetError";
    } catch (const GetError& e) {
        EXPECT_STREQ(e.what(), "Record doesn't exist with id 2");
    }
    try {
        db->removeRecord("Item", 2);
        ADD_FAILURE() << "no RemoveError";
    } catch (const RemoveError& e) {
        EXPECT_STREQ(e.what(), "the record you are trying to delete doesnt exist");
    }
    EXPECT_THROW(db->updateRecord("Item", 2, item("x")), UpdateError);
    EXPECT_THROW(db->removeRecord("Item", 42), RemoveError);
    EXPECT_THROW(db->getRecordVersion("Item", 42), GetError);
    // None of the refused calls above used up a version.
    EXPECT_EQ(db->getLastVersion("Item"), 3);
}

TEST_F(RecordStore, ReverseDeleteModeWorksOnTheDeletedRecords) {
    db->addRecord("Item", item("levend"));
    db->addRecord("Item", item("weg"));
    db->removeRecord("Item", 2);
    {
        // The mode lasts as long as this object, so the closing brace switches back to the live
        // records.
        ReverseDeleteMode reverse;
        EXPECT_EQ(db->getTableSize("Item"), 1);
        EXPECT_EQ(db->getRecord("Item", 2), item("weg"));
        EXPECT_THROW(db->getRecord("Item", 1), GetError);
        // A record added now is created deleted.
        EXPECT_EQ(db->addRecord("Item", item("nieuw")), (AddAnswer{3, 4}));
        // Records 2 and 3 are the deleted ones at this point; record 1 is live and not counted.
        EXPECT_EQ(db->getTableSize("Item"), 2);
        // Removing here makes it live again.
        EXPECT_EQ(db->removeRecord("Item", 2), 5);
        EXPECT_FALSE(db->isTableEmpty("Item"));
        EXPECT_EQ(db->getTableSize("Item"), 1);
    }
    // Back in normal mode, record 2 is live again with its old values, and record 3, created
    // deleted, stays hidden.
    EXPECT_EQ(db->getRecord("Item", 2), item("weg"));
    EXPECT_EQ(db->getTableSize("Item"), 2);
    EXPECT_THROW(db->getRecord("Item", 3), GetError);
}

TEST_F(RecordStore, LocksBetweenTwoWorkstations) {
    // A second Database on the same data, so the two can learn of each other's locks only through
    // the stored record.
    Database& bob = open(kSchema);
    bob.initialize();
    bob.setWorkstation("bob", "PC2");
    db->addRecord("Item", item("een"));
    const std::int64_t version = db->getRecordVersion("Item", 1);

    const LockAnswer first = db->lockRecord("Item", 1);
    EXPECT_EQ(first, (LockAnswer{true, ""}));
    // The text contains the time of locking and cannot be predicted, so it is read back here and
    // compared with later answers.
    const std::string aliceHolds = text(scalar("SELECT lockedby FROM Item WHERE id = 1"));
    EXPECT_TRUE(std::regex_match(aliceHolds, std::regex(R"(alice on PC1 at \d\d:\d\d \d\d/\d\d/\d{4})"))) << aliceHolds;

    EXPECT_EQ(bob.lockRecord("Item", 1), (LockAnswer{false, aliceHolds}));
    // Releasing another's lock answers true and leaves it.
    EXPECT_TRUE(bob.releaseRecord("Item", 1));
    // The answer true does not prove that anything was released, so the stored column is checked
    // as well.
    EXPECT_EQ(scalar("SELECT mutex FROM Item WHERE id = 1"), Value(1));
    // With force the lock changes hands and the previous holder is named.
    EXPECT_EQ(bob.lockRecord("Item", 1, true), (LockAnswer{true, aliceHolds}));
    const std::string bobHolds = text(scalar("SELECT lockedby FROM Item WHERE id = 1"));
    EXPECT_TRUE(bobHolds.starts_with("bob on PC2 at ")) << bobHolds;
    // After the takeover alice is an outsider like any other: she is refused, and her release
    // below leaves bob's lock in place.
    EXPECT_EQ(db->lockRecord("Item", 1), (LockAnswer{false, bobHolds}));
    EXPECT_TRUE(db->releaseRecord("Item", 1));
    EXPECT_EQ(scalar("SELECT mutex FROM Item WHERE id = 1"), Value(1));

    EXPECT_TRUE(bob.releaseRecord("Item", 1));
    // A release resets both columns, and the holder becomes empty text, not null.
    EXPECT_EQ(rows("SELECT mutex, lockedby FROM Item WHERE id = 1"), (std::vector<ValueList>{{0, Bytes{}}}));
    // A free record locked with force answers an empty previous holder.
    EXPECT_EQ(db->lockRecord("Item", 1, true), (LockAnswer{true, ""}));
    // Locks never change the version.
    EXPECT_EQ(db->getRecordVersion("Item", 1), version);

    // Locking a missing record is an error but releasing one is not, so a release still succeeds
    // when the record has been removed for good in the meantime.
    EXPECT_THROW(db->lockRecord("Item", 77), GetError);
    EXPECT_TRUE(db->releaseRecord("Item", 77));
}

// A lock value that no workstation writes (a damaged record, an outside
// tool) is reported, not waited on for ever.
TEST_F(RecordStore, AnInvalidLockValueIsReportedNotLoopedOn) {
    db->addRecord("Item", item("een"));
    for (const char* value : {"-1", "-7"}) {
        SCOPED_TRACE(value);
        // Written with plain SQL, since lockRecord itself does not store such a value.
        execute(std::string("UPDATE Item SET mutex = ") + value + " WHERE id = 1");
        try {
            db->lockRecord("Item", 1);
            ADD_FAILURE() << "no error";
        } catch (const UpdateError& e) {
            // The message must contain the offending number, so that the damaged record can be
            // diagnosed.
            EXPECT_NE(std::string(e.what()).find(value), std::string::npos) << e.what();
        }
    }
    // Taking it over by force still works, and so does the lock afterwards.
    EXPECT_TRUE(db->lockRecord("Item", 1, true).acquired);
    // Releasing after the takeover puts back a normal value, which is why the plain lock on the
    // next line succeeds.
    EXPECT_TRUE(db->releaseRecord("Item", 1));
    EXPECT_TRUE(db->lockRecord("Item", 1).acquired);
}

// Versions come from the table's counter: removing the records with the
// highest versions for good never lets a later change reuse one.
TEST_F(RecordStore, VersionsNeverGoBackAfterCompress) {
    db->addRecord("Item", item("een"));
    db->addRecord("Item", item("twee"));
    // This is version 3. Compressing then deletes that row, leaving 1 as the highest stored
    // version, so a version computed from the remaining rows would come out as 2 and go backwards.
    const std::int64_t removed = db->removeRecord("Item", 2);
    db->compressDatabase();
    EXPECT_GT(db->updateRecord("Item", 1, item("een!")), removed);
    const AddAnswer added = db->addRecord("Item", item("drie"));
    // Ids follow the same rule: record 2 is gone for good, yet its id is not given out again.
    EXPECT_EQ(added.id, 3);
    // The update in between took at least removed + 1, so this add must lie beyond that.
    EXPECT_GT(added.version, removed + 1);
    // Another workstation, started afresh, continues from the counter too.
    Database& other = openInitialized(kSchema);
    EXPECT_EQ(other.removeRecord("Item", 3), added.version + 1);
}

TEST_F(RecordStore, LongWorkstationNamesStillFitAndRelease) {
    // The names have 40 and 49 characters, 89 together, which is already more than the 60 allowed
    // below before " on " and the time are added.
    db->setWorkstation(std::string(40, 'u'), "computer-" + std::string(40, 'c'));
    db->addRecord("Item", item("een"));
    ASSERT_TRUE(db->lockRecord("Item", 1).acquired);
    const std::string holder = text(scalar("SELECT lockedby FROM Item WHERE id = 1"));
    EXPECT_LE(holder.size(), 60u);
    EXPECT_NE(holder.find(" on "), std::string::npos);
    // To release, the workstation must recognise its own shortened text. As release answers true
    // in any case, the mutex on the next line is the real proof.
    EXPECT_TRUE(db->releaseRecord("Item", 1));
    EXPECT_EQ(scalar("SELECT mutex FROM Item WHERE id = 1"), Value(0));
}

TEST_F(RecordStore, DatabaseInfoNeverThrows) {
    db->setDatabaseInfo("cr_md5key", "ABC");
    db->setDatabaseInfo("lastlogin", "2024/01/02-03:04:05");
    EXPECT_EQ(db->getDatabaseInfo("cr_md5key"), std::optional<std::string>("ABC"));
    EXPECT_EQ(db->getDatabaseInfo("lastlogin"), std::optional<std::string>("2024/01/02-03:04:05"));
    // Keys are column names from a fixed list: anything else is refused quietly.
    EXPECT_EQ(db->getDatabaseInfo("version FROM vexa_tables --"), std::nullopt);
    // A bad key is ignored when writing too: nothing is thrown, and the next line shows that
    // lastlogin kept its value.
    db->setDatabaseInfo("version = 'x', lastlogin", "y");
    EXPECT_EQ(db->getDatabaseInfo("lastlogin"), std::optional<std::string>("2024/01/02-03:04:05"));
    // No privileges password is set in a new database.
    EXPECT_EQ(db->getDatabaseInfo("privileges_password"), std::nullopt);
    db->setDatabaseInfo("privileges_password", "secret");
    EXPECT_EQ(db->getDatabaseInfo("privileges_password"), std::optional<std::string>("secret"));
    // An old database whose info table lacks a column answers no value.
    closeAll();
    execute("ALTER TABLE vexa_databaseinfo DROP cr_md5key");
    // Opened without initialize, so the info table is used just as the ALTER statement left it.
    Database& old = open(kSchema);
    EXPECT_EQ(old.getDatabaseInfo("cr_md5key"), std::nullopt);
    // Writing to the absent column must fail quietly and leave the other columns readable.
    old.setDatabaseInfo("cr_md5key", "DEF");
    EXPECT_EQ(old.getDatabaseInfo("lastlogin"), std::optional<std::string>("2024/01/02-03:04:05"));
}

TEST_F(RecordStore, UpdateInfoColumns) {
    db->updateUpdateInfo({{"installerfile", Bytes{std::string("MZ\0\x90", 4)}},
                          {"installerversion", "3.0.2700"},
                          {"computernaam", "PC1"}});
    // The answers come in the order asked for, not the order written, and inlognaam, which was
    // never set, reads as empty text.
    EXPECT_EQ(db->getUpdateInfo({"installerversion", "installerfile", "inlognaam", "computernaam"}),
              (ValueList{"3.0.2700", Bytes{std::string("MZ\0\x90", 4)}, "", "PC1"}));
    db->updateUpdateInfo({{"installerfile", Bytes{}}, {"installerversion", ""}});
    EXPECT_EQ(db->getUpdateInfo({"installerfile", "installerversion"}), (ValueList{Bytes{}, ""}));
    // Column names are checked here as well, but unlike the database info these calls throw for a
    // name they do not accept.
    EXPECT_THROW(db->updateUpdateInfo({{"id", 1}}), ValueError);
    EXPECT_THROW(db->getUpdateInfo({"installerversion FROM vexa_tables --"}), ValueError);
}

TEST_F(RecordStore, EnumChoicesArePairsKeptInOrder) {
    db->addEnumChoice("functie", "zz");
    db->addEnumChoice("functie", "Directeur");
    db->addEnumChoice("functie", "Directeur");
    db->addEnumChoice("functie", "b\xc3\xa9ta");
    db->addEnumChoice("land", "Directeur");
    // Sorted with capitals before small letters, so Directeur precedes b\xc3\xa9ta, and not in the
    // order of adding.
    EXPECT_EQ(db->getEnumChoices("functie"), (std::vector<std::string>{"Directeur", "b\xc3\xa9ta", "zz"}));
    // Four adds for this field leave three rows, because the second Directeur is already there.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM vexa_enumchoices WHERE fieldname = 'functie'"), Value(3));
    // Removes the pair of field and choice, so the same word under land survives.
    db->removeEnumChoice("functie", "Directeur");
    EXPECT_EQ(db->getEnumChoices("functie"), (std::vector<std::string>{"b\xc3\xa9ta", "zz"}));
    EXPECT_EQ(db->getEnumChoices("land"), (std::vector<std::string>{"Directeur"}));
    EXPECT_TRUE(db->getEnumChoices("leeg").empty());
}

TEST_F(RecordStore, ConnectionCanBeClosedAndOpenedAgain) {
    db->addRecord("Item", item("een"));
    db->close();
    EXPECT_FALSE(db->isConnected());
    // A closed connection is not reopened silently; the caller gets the client's error until
    // connect is called.
    EXPECT_THROW(db->getRecord("Item", 1), vexa::fb::Error);
    db->connect();
    EXPECT_EQ(db->getRecord("Item", 1), item("een"));
    // The id counter is kept in the database, so after reconnecting it goes on with 2.
    EXPECT_EQ(db->addRecord("Item", item("twee")).id, 2);
}

}  // namespace

// The shipped country list: a new database gets it on its first start, once,
// and a country table that is in use is left alone; a list that cannot be
// used adds nothing and says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stdapp/adres/adresregels.h"
#include "stdapp/land/landenlijst.h"
#include "support/stdapp_fixture.h"
#include "vexa/app/startupsequence.h"
#include "vexa/core/paths.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

using stdapp::land::LandenlijstError;
using stdapp::land::landenlijstGate;
using stdapp::land::loadLandenlijstWhenUnused;
using vexa::app::GateResult;

// A start-up state connected to a database of its own, made for the test.
class CountryList : public ::testing::Test {
protected:
    // Makes the database first, then the connection that needs its path and password, and last the
    // seam that sends dialogs to answers_.
    void SetUp() override {
        try {
            db_ = std::make_unique<TestDatabase>("land");
        } catch (const std::exception& e) {
            // An exception while making the database becomes a fatal failure with its own text.
            // FAIL also returns, so no connection is tried without a database.
            FAIL() << e.what();
        }
        state_.database = connect();
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the connection must be gone before the
        // database it was opened on.
        seam_.reset();
        state_.database.reset();
        db_.reset();
    }

    // Opens a further connection to the same db_ with the shipped schema, ready for use after
    // initialize. Apart from SetUp, a test calls it to play a second workstation.
    std::unique_ptr<vexa::persistence::Database> connect() {
        schema_ = std::make_unique<pugi::xml_document>();
        schema_->load_string(shippedSchema().c_str());
        auto database = std::make_unique<vexa::persistence::Database>(
            schema_->document_element().first_child(), db_->server().host, db_->path(), db_->password());
        database->initialize();
        return database;
    }
    vexa::persistence::Table& land() { return state_.database->getTableByName("Land"); }
    std::map<std::string, std::string> country(const std::string& name) {
        const auto ids =
            land().getIdList({vexa::persistence::Condition::create("equals", "Land", "landnaam", name)});
        // Exactly one match is required. A missing country and one that was added twice both end
        // the test here, so looking up a name also checks for duplicates.
        if (ids.size() != 1) throw std::runtime_error("no single country " + name);
        return land().getObjectById(ids[0])->getStringValues();
    }
    static std::filesystem::path fixture(const std::string& name) {
        return std::filesystem::path(TESSIVO_FIXTURES_DIR) / "land" / name;
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<pugi::xml_document> schema_;
    vexa::app::StartupState state_;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
};

TEST_F(CountryList, ANewDatabaseGetsTheShippedCountriesOnItsFirstStart) {
    // The table has never been used at this point, so the gate fills it from the shipped list
    // before it lets the start go on.
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    // A lower limit, so that the shipped list can grow without changing this test; the six
    // countries it must have are checked by name below.
    EXPECT_GE(land().getSize(), 6);
    // A successful load is silent: the user gets no message on a normal first start.
    EXPECT_TRUE(answers_.asked().empty());
    const struct {
        const char* landnaam;
        const char* landcode;
        const char* prefix;
    } expected[] = {{"Nederland", "NL", "+31"},        {"België", "BE", "+32"},
                    {"Duitsland", "DE", "+49"},        {"Frankrijk", "FR", "+33"},
                    {"Verenigd Koninkrijk", "GB", "+44"}, {"Verenigde Staten", "US", "+1"}};
    for (const auto& c : expected) {
        SCOPED_TRACE(c.landnaam);
        const auto values = country(c.landnaam);
        EXPECT_EQ(values.at("landcode"), c.landcode);
        EXPECT_EQ(values.at("tel_landnummer"), c.prefix);
        EXPECT_FALSE(values.at("landnaam_officieel").empty());
        EXPECT_FALSE(values.at("aanhef_formeel_onbekend").empty());
        EXPECT_FALSE(values.at("afsluiting").empty());
    }
    // The Dutch conventions, in the form the address and letter rules read them.
    const auto nl = country("Nederland");
    // Choices are stored as their full texts, and landFromValues turns such a set of values into
    // the form that the formatting functions take. A changed text in the list can therefore change
    // how addresses are written.
    EXPECT_EQ(nl.at("positie_huisnummer"), "Achter straatnaam");
    EXPECT_EQ(nl.at("positie_persoon"), "Onder instantienaam");
    EXPECT_EQ(nl.at("adresaanhef_mannelijk"), "De heer");
    EXPECT_EQ(nl.at("aanhef_formeel_vrouwelijk"), "Geachte mevrouw");
    const stdapp::adres::Land dutch = stdapp::adres::landFromValues(nl);
    // The Dutch format puts a blank between the digits and letters and makes the letters capitals:
    // 1234ab becomes 1234 AB.
    EXPECT_EQ(stdapp::adres::formatPostalCode("1234ab", dutch).second, "1234 AB");
    const stdapp::adres::Land belgian = stdapp::adres::landFromValues(country("België"));
    // Seen from the Netherlands a Belgian number is foreign, so its leading 0 is dropped and the
    // prefix comes in front: 02 123 45 67 becomes +32 2 123 45 67.
    EXPECT_EQ(stdapp::adres::formatPhoneNumber("02 123 45 67", belgian, "Nederland"), "+32 2 123 45 67");
    // A British postcode keeps its space: the kingdom has no single shape.
    const stdapp::adres::Land british = stdapp::adres::landFromValues(country("Verenigd Koninkrijk"));
    // Only the letters change to capitals here; the blank is the one that was typed.
    EXPECT_EQ(stdapp::adres::formatPostalCode("sw1a 1aa", british).second, "SW1A 1AA");
    EXPECT_EQ(country("Verenigde Staten").at("positie_huisnummer"), "Voor straatnaam");
}

TEST_F(CountryList, ASecondStartAddsNone) {
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    const std::int64_t first = land().getSize();
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    // A second workstation starting against the same database neither.
    auto other = connect();
    // The loader returns how many countries it added. Calling it directly on the other connection
    // shows that the check depends on what is in the database, not on something the first
    // connection remembers.
    EXPECT_EQ(loadLandenlijstWhenUnused(vexa::getXmlfilePath("data-land.xml"), other->getTableByName("Land")), 0u);
    EXPECT_EQ(land().getSize(), first);
}

TEST_F(CountryList, ACountryTableInUseIsLeftAlone) {
    auto own = [this](const std::string& name) { return addRecord(land(), {{"landnaam", name}}); };
    // One country entered by the users is enough to keep the whole list out. The list is not
    // merged with it, so the size stays 1 rather than growing to six or more.
    own("Nederland");
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    EXPECT_EQ(land().getSize(), 1);

    // Also when the users removed every country they had.
    land().removeObjectById(land().getIdList().front());
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    // Being empty is not the same as being unused. The table has size 0 again, but it once held a
    // record, so the countries that users removed do not come back at the next start.
    EXPECT_EQ(land().getSize(), 0);
}

TEST_F(CountryList, AListThatCannotBeUsedAddsNothingAndSaysWhy) {
    // Each file is wrong in its own way, and the message must name both the file and the fault.
    // Some faults are in country 2, so a size of 0 afterwards also proves that the correct country
    // 1 was not added: the list is used as a whole or not at all.
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"not-xml.xml", "at character"},
        {"wrong-root.xml", "<landen>"},
        {"unknown-column.xml", "country 2 names the unknown column hoofdstad"},
        {"bad-choice.xml", "positie_huisnummer does not take: Onder straatnaam"},
        {"no-name.xml", "country 2 has no landnaam"},
        {"too-long.xml", "landcode"},
        {"missing.xml", "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            loadLandenlijstWhenUnused(fixture(c.file), land());
            // Reached only when nothing was thrown. ADD_FAILURE records this without leaving the
            // test, so the remaining files are still tried.
            ADD_FAILURE() << "the list was used";
        } catch (const LandenlijstError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.says));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.file));
        }
        EXPECT_EQ(land().getSize(), 0);
        // Checked beside the size, because a table that was filled and emptied again would also
        // have size 0. All cases share this table, so each must leave it unused for the next.
        EXPECT_EQ(state_.database->getLastVersion("Land"), 0);
    }
}

TEST_F(CountryList, TheStartGoesOnWithAMessageWhenTheShippedListIsBroken) {
    TempDir installation;
    std::filesystem::create_directories(installation.path() / "bin" / "xml");
    std::filesystem::create_directories(installation.path() / "log");
    // The broken list gets the name of the shipped one, in the xml directory below the program
    // directory, where the gate looks for it.
    std::filesystem::copy_file(fixture("unknown-column.xml"), installation.path() / "bin" / "xml" / "data-land.xml");
    const std::filesystem::path previous = vexa::programDirectory();
    vexa::setProgramDirectory(installation.path() / "bin");
    // The result is kept and checked only after the program directory is put back. An assertion
    // that failed in between would leave the test and let later ones run with the temporary
    // directory.
    const GateResult result = landenlijstGate(state_);
    vexa::setProgramDirectory(previous);

    // The loader throws on such a list, but the gate turns that into a message and goes on, so a
    // broken list does not keep the program from starting.
    EXPECT_EQ(result, GateResult::GoOn);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Country list");
    EXPECT_THAT(answers_.asked()[0].message, ::testing::HasSubstr("hoofdstad"));
    EXPECT_EQ(land().getSize(), 0);
    // The next start with the shipped list still fills the unused table.
    ASSERT_EQ(landenlijstGate(state_), GateResult::GoOn);
    // The failed attempt did not mark the table as used, so a corrected list is still loaded at a
    // later start.
    EXPECT_GE(land().getSize(), 6);
}

}  // namespace
}  // namespace tessivo::test

// Lookups in the postal code database and the fills that use them when the
// user leaves a postcode field or enters and leaves a telephone field.
#include <gtest/gtest.h>

#include <fstream>

#include "postalcodesample.h"
#include "stdapp/adres/adresvulling.h"
#include "stdapp/adres/postalcodedatabase.h"

namespace fs = std::filesystem;
using stdapp::adres::PostalCodeDatabase;

namespace {

// Each test gets its own freshly written sample database, opened through PostalCodeDatabase.
class PostalCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number in the name keeps test processes that run at the same time out of
        // each other's directory.
        dir_ = fs::temp_directory_path() / ("postalcode-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        file_ = dir_ / "postalcode.sqlite3";
        tessivo::test::writeSamplePostalCodeDatabase(file_);
        // The sample must be written first, as a PostalCodeDatabase does not create a missing
        // file.
        db_ = std::make_unique<PostalCodeDatabase>(file_);
    }
    void TearDown() override {
        // The database object goes before its directory, so that no open file is removed beneath
        // it.
        db_.reset();
        fs::remove_all(dir_);
    }
    fs::path dir_, file_;
    std::unique_ptr<PostalCodeDatabase> db_;
};

TEST_F(PostalCodeTest, LooksUpTownStreetAndAreaCode) {
    ASSERT_TRUE(db_->exists());
    EXPECT_EQ(db_->getCity("2513AA"), "'s-Gravenhage");
    EXPECT_EQ(db_->getStreet("2513AA"), "Binnenhof");
    EXPECT_EQ(db_->getAreaNumber("2513AA"), "070");
    EXPECT_EQ(db_->getCityAndStreet("3011AD"), std::make_pair(std::string("Rotterdam"), std::string("Coolsingel")));
}

// An unknown postcode gives nullopt from every lookup, not an empty string. For 1000AA the sample
// has a town but a NULL street, and the pair is only given when both parts are known.
TEST_F(PostalCodeTest, UnknownPostcodeGivesNothing) {
    EXPECT_EQ(db_->getCity("9999ZZ"), std::nullopt);
    EXPECT_EQ(db_->getStreet("9999ZZ"), std::nullopt);
    EXPECT_EQ(db_->getAreaNumber("9999ZZ"), std::nullopt);
    EXPECT_EQ(db_->getCityAndStreet("9999ZZ"), std::nullopt);
    // A town without a street gives no pair.
    EXPECT_EQ(db_->getCity("1000AA"), "Amsterdam");
    EXPECT_EQ(db_->getCityAndStreet("1000AA"), std::nullopt);
}

// Pasted into the SQL text, the first value would match every row and the second would drop the
// table. Bound as a value, each is just a postcode that does not exist, and the last lookup shows
// that the table is still there.
TEST_F(PostalCodeTest, PostcodeIsABoundValueNotSql) {
    EXPECT_EQ(db_->getCity("' OR '1'='1"), std::nullopt);
    EXPECT_EQ(db_->getCity("1071XX'; DROP TABLE postcode; --"), std::nullopt);
    EXPECT_EQ(db_->getCity("1071XX"), "Amsterdam");
}

// SQLite's plain open call may create a missing file, which would make exists() true on a later
// run. The lookup therefore has to give nothing and also leave the path absent.
TEST(PostalCodeDatabaseFile, MissingFileIsNotCreated) {
    fs::path file = fs::temp_directory_path() / ("no-postalcode-" + std::to_string(::getpid()) + ".sqlite3");
    PostalCodeDatabase db(file);
    EXPECT_FALSE(db.exists());
    EXPECT_EQ(db.getCity("1071XX"), std::nullopt);
    EXPECT_FALSE(fs::exists(file));
}

TEST(PostalCodeDatabaseFile, FileThatIsNoDatabaseGivesNothing) {
    fs::path file = fs::temp_directory_path() / ("bad-postalcode-" + std::to_string(::getpid()) + ".sqlite3");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // database is opened.
    std::ofstream(file) << "this is no database";
    {
        // SQLite does not read the file header until it is first needed, so opening can succeed
        // and the error shows up in the query. The inner block closes the database before the file
        // is removed.
        PostalCodeDatabase db(file);
        EXPECT_EQ(db.getCity("1071XX"), std::nullopt);
    }
    fs::remove(file);
}

// ---- leaving a postcode field -------------------------------------------------

TEST_F(PostalCodeTest, LeavingAPostcodeOnANewCardFillsTownAndStreet) {
    // The arguments after the postcode are the street and the town now on the card. The lookup
    // ignores case and spaces, so 1071xx finds 1071XX, and the field gets the spaced form "1071
    // XX".
    auto fill = stdapp::adres::fillAdresWithPostcode(*db_, "1071xx", "", "");
    EXPECT_EQ(fill.woonplaats, "Amsterdam");
    EXPECT_EQ(fill.straat, "Museumstraat");
    EXPECT_TRUE(fill.focusHuisnummer);
    EXPECT_EQ(fill.postcode, "1071 XX");
}

TEST_F(PostalCodeTest, LeavingAPostcodeCases) {
    using stdapp::adres::fillAdresWithPostcode;
    // Same town: a typed street is kept.
    auto same = fillAdresWithPostcode(*db_, "1071 XX", "Eigen straat", "Amsterdam");
    // In a fill, nullopt means that the field is left alone, while an empty string empties it. The
    // town is already Amsterdam here, so the typed street survives, yet the focus still moves on
    // to the house number.
    EXPECT_EQ(same.woonplaats, std::nullopt);
    EXPECT_EQ(same.straat, std::nullopt);
    EXPECT_TRUE(same.focusHuisnummer);
    // Other town: town and street replaced.
    auto other = fillAdresWithPostcode(*db_, "3011AD", "Museumstraat", "Amsterdam");
    EXPECT_EQ(other.woonplaats, "Rotterdam");
    EXPECT_EQ(other.straat, "Coolsingel");
    // Other town without a street: the street becomes empty, no focus move.
    auto box = fillAdresWithPostcode(*db_, "1000AA", "Coolsingel", "Rotterdam");
    EXPECT_EQ(box.woonplaats, "Amsterdam");
    // Coolsingel belongs to the old town, so it is cleared and not kept. The user still has to
    // type a street, hence no jump to the house number.
    EXPECT_EQ(box.straat, "");
    EXPECT_FALSE(box.focusHuisnummer);
    // Unknown postcode: nothing filled, the postcode shown cleaned up.
    auto unknown = fillAdresWithPostcode(*db_, "9999 zz", "", "");
    EXPECT_EQ(unknown.woonplaats, std::nullopt);
    EXPECT_EQ(unknown.straat, std::nullopt);
    EXPECT_FALSE(unknown.focusHuisnummer);
    EXPECT_EQ(unknown.postcode, "9999 ZZ");
    // Not of the Dutch shape: shown as looked up.
    EXPECT_EQ(fillAdresWithPostcode(*db_, "sw1a 1aa", "", "").postcode, "SW1A1AA");
    // Empty postcode: nothing at all.
    EXPECT_EQ(fillAdresWithPostcode(*db_, "", "", "").postcode, std::nullopt);
}

// A missing database differs from an unknown postcode: here even the cleaned-up postcode is not
// returned, so the card stays exactly as it was.
TEST(PostcodeFill, WithoutDatabaseNothingHappens) {
    PostalCodeDatabase none(fs::temp_directory_path() / "surely-absent-postalcode.sqlite3");
    auto fill = stdapp::adres::fillAdresWithPostcode(none, "1071XX", "", "");
    EXPECT_EQ(fill.woonplaats, std::nullopt);
    EXPECT_EQ(fill.postcode, std::nullopt);
    EXPECT_EQ(stdapp::adres::onEnterTelefoon(none, "", "1071XX"), std::nullopt);
}

// ---- area code in a telephone field ------------------------------------------

TEST_F(PostalCodeTest, AreaCodePrefilledAndEmptiedWhenLeftAlone) {
    using stdapp::adres::onEnterTelefoon;
    using stdapp::adres::onLeaveTelefoon;
    // The trailing space lets the user type on straight after the area code. The postcode is
    // accepted with its space, as it appears on the card.
    auto entered = onEnterTelefoon(*db_, "", "2513 AA");
    // This ASSERT also guards the dereference of entered in the next line.
    ASSERT_EQ(entered, "070 ");
    EXPECT_EQ(onLeaveTelefoon(*db_, *entered, "2513 AA"), "");
    // The text is compared without outer spaces, so " 070" still counts as an untouched area code
    // and the field is emptied.
    EXPECT_EQ(onLeaveTelefoon(*db_, " 070", "2513 AA"), "");
    // A number typed after the area code stays.
    EXPECT_EQ(onLeaveTelefoon(*db_, "070 3564000", "2513 AA"), std::nullopt);
}

// On leaving, the field is emptied only if its text equals the area code of this postcode. 070
// stays when the postcode is unknown, and 010 stays because 2513AA has 070.
TEST_F(PostalCodeTest, AreaCodeLeavesTheFieldAlone) {
    using stdapp::adres::onEnterTelefoon;
    using stdapp::adres::onLeaveTelefoon;
    EXPECT_EQ(onEnterTelefoon(*db_, "06 12345678", "2513AA"), std::nullopt) << "field not empty";
    EXPECT_EQ(onEnterTelefoon(*db_, "", ""), std::nullopt) << "no postcode";
    EXPECT_EQ(onEnterTelefoon(*db_, "", "9999ZZ"), std::nullopt) << "unknown postcode";
    EXPECT_EQ(onLeaveTelefoon(*db_, "070", "9999ZZ"), std::nullopt) << "unknown postcode";
    EXPECT_EQ(onLeaveTelefoon(*db_, "010", "2513AA"), std::nullopt) << "another area code";
}

}  // namespace

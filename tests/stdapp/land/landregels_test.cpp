// The countries card: names and telephone prefix put in shape on store, the
// company's own country and countries in use kept from deletion.
#include <gtest/gtest.h>

#include "stdapp/land/formviewland.h"
#include "stdapp/land/landregels.h"
#include "stdapp/land/landenlijst.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

using stdapp::land::checkLandDelete;
using stdapp::land::LandNamen;
using stdapp::land::prepareLand;

TEST(CountryRules, NamesAndPrefixArePutInShape) {
    // An empty name is filled from the other one, and both get a capital first letter. A prefix
    // gets a plus sign unless it starts with one or with 00: 32 becomes +32, while 0032 and an
    // empty prefix stay as they are. Blanks are cut off before this, so " 33 " gives +33.
    const struct {
        const char* label;
        LandNamen in;
        LandNamen out;
    } cases[] = {
        {"lower-case name fills the official one", {"belgie", "", "32"}, {"Belgie", "Belgie", "+32"}},
        {"official name fills the name", {"", "koninkrijk belgië", "0032"}, {"Koninkrijk België", "Koninkrijk België", "0032"}},
        {"both kept, capitalised", {"duitsland", "bondsrepubliek duitsland", "+49"},
         {"Duitsland", "Bondsrepubliek Duitsland", "+49"}},
        {"an empty prefix stays empty", {"Nederland", "Nederland", ""}, {"Nederland", "Nederland", ""}},
        {"surrounding blanks go", {"  frankrijk ", "", " 33 "}, {"Frankrijk", "Frankrijk", "+33"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // prepareLand changes its argument in place and returns a refusal or nothing, so it works
        // on a copy of the constant case.
        LandNamen land = c.in;
        EXPECT_FALSE(prepareLand(land));
        EXPECT_EQ(land, c.out);
    }
    // A name of blanks counts as empty. With both names empty there is nothing to fill either
    // from, and the country is refused even though it has a prefix.
    LandNamen nameless{" ", "", "31"};
    const auto refusal = prepareLand(nameless);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "Please enter country name and/or offical country name");
    EXPECT_EQ(refusal->title, "Invalid name");
}

TEST(CountryRules, TheCompanysCountryAndCountriesInUseStay) {
    // The arguments are the country to delete, the company's country and the number of
    // connections. The names are compared without regard to case.
    const auto own = checkLandDelete("Nederland", "nederland", 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->message, "You can't delete your country, filled in the company data.");
    EXPECT_EQ(own->title, "Error");
    // The company's country is tested before the connections, so with 3 connections the refusal is
    // still the first one.
    EXPECT_EQ(checkLandDelete("Nederland", "NEDERLAND", 3), own);  // whatever its connections
    const auto used = checkLandDelete("België", "Nederland", 2);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->message, "You still have connections with this country, remove them first");
    EXPECT_FALSE(checkLandDelete("België", "Nederland", 0));
    // Without a country in the company data no country is the company's own, and only the
    // connections count.
    EXPECT_FALSE(checkLandDelete("België", "", 0));
}

using CountryCard = StdappTest;

TEST_F(CountryCard, StoringPutsTheCountryInShapeOrRefusesWithoutAName) {
    auto& card = this->card<stdapp::land::FormViewLand>("Land");
    auto countries = collection("Land");
    countries->newRecord();
    card.getField("landnaam")->setValue("belgie");
    card.getField("tel_landnummer")->setValue("32");
    // onPreStore writes the corrected values back into the fields, and the line below stores what
    // the fields hold. It must therefore come first, or the country is stored as typed.
    ASSERT_TRUE(card.onPreStore());
    const std::int64_t id = countries->store(card.getFieldValues())->getId();
    EXPECT_EQ(text("Land", id, "landnaam"), "Belgie");
    EXPECT_EQ(text("Land", id, "landnaam_officieel"), "Belgie");
    EXPECT_EQ(text("Land", id, "tel_landnummer"), "+32");

    countries->newRecord();
    // Only the prefix is filled in, so both names are empty and the card refuses. The new record
    // was never stored and is dropped with abort.
    card.getField("tel_landnummer")->setValue("49");
    EXPECT_FALSE(card.onPreStore());
    countries->abort();
    // Stops the test when nothing was asked, since back() on an empty list is undefined.
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "Please enter country name and/or offical country name");
    EXPECT_EQ(answers_.asked().back().title, "Invalid name");
}

TEST_F(CountryCard, DeletingIsRefusedForTheCompanysCountryAndForCountriesInUse) {
    // The company record added next must be the only one, as its country decides which deletion is
    // refused.
    here_->empty({"Bedrijfsgegevens"});
    add("Bedrijfsgegevens", {{"land", "nederland"}});
    const std::int64_t nl = add("Land", {{"landnaam", "Nederland"}});
    const std::int64_t be = add("Land", {{"landnaam", "België"}});
    const std::int64_t de = add("Land", {{"landnaam", "Duitsland"}});
    // An organisation with a postal address in Belgium is enough to make that country count as in
    // use.
    add("Instantie", {{"naam", "Brouwerij"}, {"id_post_land", be}});
    auto& card = this->card<stdapp::land::FormViewLand>("Land");
    auto countries = collection("Land");

    countries->setCurrentNumberById(nl);
    EXPECT_FALSE(card.onPreDelete());
    EXPECT_EQ(answers_.asked().back().message, "You can't delete your country, filled in the company data.");
    countries->setCurrentNumberById(be);
    EXPECT_FALSE(card.onPreDelete());
    EXPECT_EQ(answers_.asked().back().message, "You still have connections with this country, remove them first");
    // Remembered to show that an allowed deletion asks nothing: the number must be the same after
    // the call.
    const std::size_t asked = answers_.asked().size();
    countries->setCurrentNumberById(de);
    EXPECT_TRUE(card.onPreDelete());
    EXPECT_EQ(answers_.asked().size(), asked);

    // A person living there, or delivered to there, holds it as well.
    const std::int64_t person = add("Persoon", {{"achternaam", "Schmidt"}, {"ss_aflever_id_land", de}});
    // onPreDelete only decides and removes nothing, so Germany is still the current record and can
    // be tried again. The first person refers to it by the delivery address alone and is removed
    // before the second, who refers to it by id_land, so each column is tested by itself.
    EXPECT_FALSE(card.onPreDelete());
    table("Persoon").removeObjectById(person);
    add("Persoon", {{"achternaam", "Müller"}, {"id_land", de}});
    EXPECT_FALSE(card.onPreDelete());
    here_->empty({"Bedrijfsgegevens"});
}

TEST_F(CountryCard, TheShippedNetherlandsShowOnTheCard) {
    // Reading the list stores nothing; the table is passed along with the file. The test relies on
    // the Netherlands being the first row, which is the only one added below.
    const auto rows = stdapp::land::readLandenlijst(vexa::getXmlfilePath("data-land.xml"), table("Land"));
    ASSERT_FALSE(rows.empty());
    const std::int64_t nl = table("Land").addObject(rows.front())->getId();
    auto& card = this->card<stdapp::land::FormViewLand>("Land");
    collection("Land")->setCurrentNumberById(nl);
    // The record must be made current before it is shown; the fields are then read back as text.
    // The two choices and the postcode format show that the list's texts are values the card
    // accepts.
    card.showCurrentRecord();
    EXPECT_EQ(card.getFieldValueAsString("landnaam"), "Nederland");
    EXPECT_EQ(card.getFieldValueAsString("postcodeformat"), "9999 AA");
    EXPECT_EQ(card.getFieldValueAsString("positie_postcode"), "Voor plaatsnaam");
    window_->SetClientSize(860, 320);
    EXPECT_TRUE(savePicture(window_, "country-card"));
}

}  // namespace
}  // namespace tessivo::test

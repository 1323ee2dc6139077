// Characteristics and their links: a characteristic needs a name and takes
// its links with it when deleted; linking makes a junction record whose
// display text names the holder and the characteristic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stdapp/kenmerk/formviewkenmerk.h"
#include "stdapp/kenmerk/kenmerkregels.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

using stdapp::kenmerk::FormViewKenmerk;
using stdapp::kenmerk::FormViewKenmerk_Koppeling;

TEST(CharacteristicRules, TheLinkTextNamesTheHolderAndTheCharacteristic) {
    const auto read = [](const std::string& table, std::int64_t id, const std::string& column) {
        return table + "." + column + "#" + std::to_string(id);
    };
    // The holder is the first filled id in the order position, organisation, person. An id that is
    // present but none counts as absent, so the third case falls through to the person. Without a
    // holder the separator remains, with nothing before it.
    const struct {
        const char* label;
        vexa::persistence::ValuesMap values;
        std::string text;
    } cases[] = {
        {"position first", {{"id_kenmerk", 1}, {"id_functie", 3}, {"id_instantie", 4}, {"id_persoon", 5}},
         "Functie.instantie_Persoon#3 - Kenmerk.naam#1"},
        {"then organisation", {{"id_kenmerk", 1}, {"id_instantie", 4}, {"id_persoon", 5}},
         "Instantie.naam#4 - Kenmerk.naam#1"},
        {"then person", {{"id_kenmerk", 1}, {"id_functie", vexa::Value()}, {"id_persoon", 5}},
         "Persoon.naam_volledig_formeel#5 - Kenmerk.naam#1"},
        {"no holder", {{"id_kenmerk", 1}}, " - Kenmerk.naam#1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stdapp::kenmerk::kenmerkKoppelingTekst(c.values, read), c.text);
    }
    // These checks give a true result when there is something to object to: a missing
    // characteristic does, the id 7 does not, and a name of blanks only counts as no name.
    EXPECT_TRUE(stdapp::kenmerk::checkKenmerkKoppeling({{"id_kenmerk", vexa::Value()}}));
    EXPECT_FALSE(stdapp::kenmerk::checkKenmerkKoppeling({{"id_kenmerk", 7}}));
    EXPECT_TRUE(stdapp::kenmerk::checkKenmerk("  "));
}

using Characteristics = StdappTest;

TEST_F(Characteristics, ACharacteristicNeedsANameAndGetsItsStamps) {
    auto& card = this->card<FormViewKenmerk>("Kenmerk");
    auto kenmerken = collection("Kenmerk");
    kenmerken->newRecord();
    // The new record has no name yet, so the card refuses it; the same card is then completed and
    // offered again.
    EXPECT_FALSE(card.onPreStore());
    EXPECT_EQ(answers_.asked().back().message, "Please enter name");
    EXPECT_EQ(answers_.asked().back().title, "Invalid name");
    card.getField("naam")->setValue("Nieuwjaarskaart");
    ASSERT_TRUE(card.onPreStore());
    // onPreStore comes before store and the values are read from the card after it, so that what
    // it filled in is stored too.
    const std::int64_t id = kenmerken->store(card.getFieldValues())->getId();
    // A stamp such as "2024/03/07 09:05:02" is 19 characters long. On a first store the created
    // and changed stamps are equal.
    EXPECT_EQ(text("Kenmerk", id, "datum_aangemaakt").size(), 19u);
    EXPECT_EQ(text("Kenmerk", id, "datum_gewijzigd"), text("Kenmerk", id, "datum_aangemaakt"));
}

TEST_F(Characteristics, DeletingACharacteristicRemovesItsLinks) {
    const std::int64_t kerst = add("Kenmerk", {{"naam", "Kerstkaart"}});
    const std::int64_t beurs = add("Kenmerk", {{"naam", "Beurs"}});
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    // Two equal links to the same person, to show that all links of the characteristic go. The
    // link to the other characteristic has the same person and must stay.
    add("Kenmerk_Koppeling", {{"id_kenmerk", kerst}, {"id_persoon", person}});
    add("Kenmerk_Koppeling", {{"id_kenmerk", kerst}, {"id_persoon", person}});
    const std::int64_t kept = add("Kenmerk_Koppeling", {{"id_kenmerk", beurs}, {"id_persoon", person}});
    auto& card = this->card<FormViewKenmerk>("Kenmerk");
    collection("Kenmerk")->setCurrentNumberById(kerst);
    // The same three steps as in a delete from the screen: ask the card, remove the record, then
    // let the card clean up. onPostDelete gets the id because the record itself no longer exists
    // by then.
    ASSERT_TRUE(card.onPreDelete());
    table("Kenmerk").removeObjectById(kerst);
    card.onPostDelete(kerst);
    EXPECT_EQ(table("Kenmerk_Koppeling").getIdList(), std::vector<std::int64_t>{kept});
}

TEST_F(Characteristics, LinkingMakesAJunctionRecordWithTheHoldersText) {
    const std::int64_t kenmerk = add("Kenmerk", {{"naam", "Kerstkaart"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}});
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}, {"naam_volledig_formeel", "J. Jansen"}});
    const std::int64_t position = add("Functie", {{"id_persoon", person},
                                                  {"id_instantie", firm},
                                                  {"instantie_Persoon", "Jansen BV - J. Jansen"}});
    auto& card = this->card<FormViewKenmerk>("Kenmerk");
    collection("Kenmerk")->setCurrentNumberById(kenmerk);
    // Every kind of holder fills its own id column and brings its own text: the position its
    // instantie_Persoon, the organisation its naam and the person its naam_volledig_formeel.
    const struct {
        const char* choice;
        std::int64_t found;
        const char* column;
        const char* text;
    } cases[] = {
        {"Position", position, "id_functie", "Jansen BV - J. Jansen - Kerstkaart"},
        {"Company", firm, "id_instantie", "Jansen BV - Kerstkaart"},
        {"Person", person, "id_persoon", "J. Jansen - Kerstkaart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        {
            // In this mode no dialogs wait for a user: defaultString answers the choice of holder
            // and defaultObjectId the search for the record. The inner block ends the mode before
            // the link dialog is opened further on.
            vexa::gui::ScopedNonInteractive batch;
            vexa::gui::interactiveMode().defaultString = c.choice;
            vexa::gui::interactiveMode().defaultObjectId = c.found;
            card.addInstantie();
        }
        const auto links = table("Kenmerk_Koppeling")
                               .getIdList({vexa::persistence::Condition::create("equals", "Kenmerk_Koppeling",
                                                                                c.column, c.found)});
        // Exactly one link per column also shows that a link fills one holder only. Had the link
        // to the position set id_instantie as well, the case for the company would find two.
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(get("Kenmerk_Koppeling", links[0], "id_kenmerk"), vexa::Value(kenmerk));
        EXPECT_EQ(text("Kenmerk_Koppeling", links[0], "kenmerk_koppeling"), c.text);
    }
    // The dialog of a link, as editInstantie shows it: holder and
    // characteristic locked.
    stdapp::RecordDialog dialog = card.editTabel("Kenmerk_Koppeling", table("Kenmerk_Koppeling").getIdList().front(),
                                                 {"id_instantie", "id_kenmerk"});
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->getCard().getField("id_kenmerk")->isEnabled());
    EXPECT_TRUE(dialog->getCard().getField("opmerking")->isEnabled());
    dialog->getCard().getField("opmerking")->setValue("Stuurt elk jaar een kaart terug");
    // Show does not wait for the user as a modal dialog would, so the test can take the picture
    // and go on.
    dialog->Show();
    EXPECT_TRUE(savePicture(dialog.get(), "characteristic-link-dialog"));
    dialog->Hide();
    // Gives up the edit, so the remark typed for the picture is not stored.
    dialog->getCollection().abort();

    // The choice offers the position first.
    EXPECT_EQ(stdapp::kenmerk::kDefaultHouder, 2);
    EXPECT_STREQ(stdapp::kenmerk::kHouders[stdapp::kenmerk::kDefaultHouder].table, "Functie");
}

// Adding, editing and removing a link each have their own message while the card is in edit mode.
// Every refusal adds a message to the list, so back() is the one of the last command.
TEST_F(Characteristics, LinkCommandsAreRefusedWhileTheCardIsEdited) {
    const std::int64_t kenmerk = add("Kenmerk", {{"naam", "Kerstkaart"}});
    auto& card = this->card<FormViewKenmerk>("Kenmerk");
    collection("Kenmerk")->setCurrentNumberById(kenmerk);
    collection("Kenmerk")->edit();
    card.addInstantie();
    EXPECT_EQ(answers_.asked().back().message, "You cannot add an attribute while in editmode, save card first");
    EXPECT_EQ(answers_.asked().back().title, "Unsaved card");
    card.editInstantie();
    EXPECT_EQ(answers_.asked().back().message, "You cannot edit an attribute while in editmode, save card first");
    card.removeInstantie();
    EXPECT_EQ(answers_.asked().back().message, "You cannot remove an attribute while in editmode, save card first");
    collection("Kenmerk")->abort();
    // The refusal has to come before anything is written, so no link may exist after the three
    // commands.
    EXPECT_TRUE(table("Kenmerk_Koppeling").getIdList().empty());
}

TEST_F(Characteristics, ALinkNeedsItsCharacteristic) {
    auto& card = this->card<FormViewKenmerk_Koppeling>("Kenmerk_Koppeling");
    auto links = collection("Kenmerk_Koppeling");
    links->newRecord();
    // The new link has no id_kenmerk, and the card must stop it before the store; abort then drops
    // the unfinished record.
    EXPECT_FALSE(card.onPreStore());
    EXPECT_EQ(answers_.asked().back().message, "Please enter a characteristic");
    EXPECT_EQ(answers_.asked().back().title, "No characteristic");
    links->abort();
}

}  // namespace
}  // namespace tessivo::test

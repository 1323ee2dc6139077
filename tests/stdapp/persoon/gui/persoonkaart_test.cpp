// The persons card in the real main window: a person typed into the card
// and stored through the table view gets its derived fields; a refused store
// keeps the edit; an employee's delete is refused.
#include "support/mainwindow_fixture.h"

#include <cstdlib>

#include <wx/notebook.h>

#include "stdapp/persoon/formviewpersoon.h"
#include "support/recorddialogfiller.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using vexa::gui::Button;

// Drives the persons card inside the real window, from typing to the stored row. SetUp empties the
// tables involved, stores one country and the company's own record, and only then builds the
// window and finds the view and its card. The tests type into the card but open, store, abort and
// delete records through the view, whose collection holds the edit. Stored values are read from
// the database, shown values from the card, and answers_ supplies and records the replies to
// dialogs.
class PersoonKaart : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Rows that refer to persons are removed before the persons, and persons before the
        // countries. Volgnummer_Persoon is emptied as well, so that the first stored person gets
        // number 1.
        for (const char* t : {"Medewerker", "Functie", "Persoon", "Land", "Bedrijfsgegevens", "Volgnummer_Persoon"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        // The derived fields take their words and forms from this row: "9999 AA" is the pattern
        // that turns "1234ab" into "1234 AB", and the three salutations come back in the full
        // names and in the opening lines of letters.
        landId_ = add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")},
                                                          {"postcodeformat", std::string("9999 AA")},
                                                          {"tel_landnummer", std::string("+31")},
                                                          {"adresaanhef_mannelijk", std::string("De heer")},
                                                          {"aanhef_formeel_mannelijk", std::string("Geachte heer")},
                                                          {"aanhef_informeel_mannelijk", std::string("Beste")}});
        // The company's country is written in small letters, unlike the name in the country table;
        // a new person must still get landId_.
        add(database_->getTableByName("Bedrijfsgegevens"), {{"land", std::string("nederland")}});
        buildFrame();
        frame_->select("database/Persoon");
        view_ = &tableView("Persoon");
        card_ = dynamic_cast<stdapp::persoon::FormViewPersoon*>(&view_->getFormView());
        // The tests use card_ without checking it, so a wrong or missing card has to stop them
        // here.
        ASSERT_NE(card_, nullptr) << "the persons view has the persons card";
    }

    void type(const std::string& column, const std::string& text) { typeInto(*card_, column, text); }
    std::string shown(const std::string& column) { return card_->getFieldValueAsString(column); }


    std::int64_t landId_ = 0;
    vexa::gui::TableView* view_ = nullptr;
    stdapp::persoon::FormViewPersoon* card_ = nullptr;
};

TEST_F(PersoonKaart, ATypedPersonGetsEveryDerivedField) {
    ASSERT_TRUE(view_->newRecord());
    type("voornaam", "Jan pieter");
    // Called by hand, so that the initials do not depend on the keyboard focus really leaving the
    // field. "Jan pieter" gives "J.P.": the second name counts although it has a small letter.
    card_->onLeaveVoornaam();
    EXPECT_EQ(shown("voorletters"), "J.P.");
    type("tussenvoegsel", "van");
    type("achternaam", "Dijk");
    card_->getField("geslacht")->setValue(Value("Man"));
    type("straatnaam", "Dorpsstraat");
    type("huisnummer", "12");
    type("postcode", "1234ab");
    type("woonplaats", "Ergens");
    // The last message explains a refused store. back() on an empty list is undefined, hence the
    // check on empty first.
    ASSERT_TRUE(view_->store()) << (answers_.asked().empty() ? "" : answers_.asked().back().message);
    EXPECT_TRUE(answers_.asked().empty());

    const auto id = view_->getCollection().getCurrentId();
    ASSERT_TRUE(id);
    // A second workstation reads the row, so the values come from the database and not from what
    // the card still holds.
    auto stored = openWorkstation();
    vexa::persistence::Table& persoon = stored->getTableByName("Persoon");
    const auto values = persoon.getObjectById(*id)->getStringValues();
    // The prefix "van" stays small after a first name or initials but gets a capital directly
    // after the salutation: "Geachte heer Van Dijk,". The kixcode is the postcode without its
    // space followed by the house number, 1234AB and 12. The town is stored in capitals, with two
    // spaces between postcode and town.
    const std::map<std::string, std::string> expected{
        {"voorletters", "J.P."},
        {"naam_volledig_informeel", "Jan pieter van Dijk"},
        {"naam_volledig_informeel_c", "De heer Jan pieter van Dijk"},
        {"naam_volledig_formeel", "J.P. van Dijk"},
        {"naam_volledig_formeel_c", "De heer J.P. van Dijk"},
        {"zoeknaam", "Jan pieter - De heer J.P. van Dijk"},
        {"brief_aanhef", "Geachte heer Van Dijk,"},
        {"brief_aanhef_inf", "Beste Jan pieter,"},
        {"adres", "Dorpsstraat 12"},
        {"postcode", "1234 AB"},
        {"woonplaats", "ERGENS"},
        {"postcode_woonplaats", "1234 AB  ERGENS"},
        {"adresblok", "Dorpsstraat 12\n1234 AB  ERGENS"},
        {"kixcode", "1234AB12"},
        {"volgnummer", "1"},
    };
    for (const auto& [column, value] : expected) EXPECT_EQ(values.at(column), value) << column;
    // A first store gives both stamps the same moment. Nineteen characters is the length of a full
    // date and time such as 2024/03/07 10:15:00.
    EXPECT_EQ(values.at("datum_aangemaakt"), values.at("datum_gewijzigd"));
    EXPECT_EQ(values.at("datum_aangemaakt").size(), 19u);
    EXPECT_EQ(persoon.getObjectById(*id)->get("id_land"), Value(landId_));
    // The card shows what was stored.
    EXPECT_EQ(shown("zoeknaam"), "Jan pieter - De heer J.P. van Dijk");

    // Pictures are made only when the environment variable is set and the card's first child
    // really is a notebook; otherwise the cast gives null and the block is skipped. The first page
    // is selected again afterwards.
    if (auto* notebook = dynamic_cast<wxNotebook*>(card_->GetChildren().GetFirst()->GetData());
        notebook && std::getenv("TESSIVO_SHOTS_DIR")) {
        frame_->SetSize(1280, 1000);
        screenshot("persoon-namen");
        notebook->SetSelection(1);
        screenshot("persoon-adres");
        notebook->SetSelection(0);
    }
}

TEST_F(PersoonKaart, ARefusedStoreKeepsTheEdit) {
    ASSERT_TRUE(view_->newRecord());
    type("voorletters", "J.");
    type("woonplaats", "ergens");
    // Initials and a town are not enough: with neither first name nor last name the store is
    // refused.
    EXPECT_FALSE(view_->store());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please enter first and/or lastname");
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    EXPECT_EQ(shown("voorletters"), "J.");
    // The town is already in capitals although nothing was stored; a refusal does not put the
    // typed text back.
    EXPECT_EQ(shown("woonplaats"), "ERGENS");
    EXPECT_TRUE(database_->getTableByName("Persoon").getIdList().empty());

    // The same edit goes on after the refusal. A last name alone is enough, and exactly one row
    // results, so the first attempt left nothing behind.
    type("achternaam", "Dijk");
    EXPECT_TRUE(view_->store());
    EXPECT_EQ(database_->getTableByName("Persoon").getIdList().size(), 1u);
}

TEST_F(PersoonKaart, TheDerivedFieldsAreReadOnly) {
    // The fields are looked at during an edit, which shows that the derived ones stay disabled
    // even then.
    ASSERT_TRUE(view_->newRecord());
    for (const char* column : {"naam_volledig_informeel", "zoeknaam", "brief_aanhef", "adresblok", "kixcode",
                               "datum_gewijzigd"})
        EXPECT_FALSE(card_->getField(column)->isEnabled()) << column;
    // The sequence number can be typed into, although a store fills it in when it is left empty.
    for (const char* column : {"voornaam", "achternaam", "postcode", "volgnummer"})
        EXPECT_TRUE(card_->getField(column)->isEnabled()) << column;
    view_->abort();
}

TEST_F(PersoonKaart, DeleteOfAnEmployeeIsRefused) {
    const std::int64_t id = add(database_->getTableByName("Persoon"), {{"achternaam", std::string("Dijk")}});
    // The position gives the delete a dependent row to lock, which the end of the test needs.
    const std::int64_t functie = add(database_->getTableByName("Functie"), {{"id_persoon", id}});
    add(database_->getTableByName("Medewerker"), {{"inlognaam", std::string("jan")}, {"id_persoon", id}});
    view_->getCollection().setCurrentNumberById(id);
    // The reply is queued before the delete asks its question. The refusal comes after the Yes, as
    // the second message.
    answers_.answerNext(Button::Yes);  // the delete question
    EXPECT_FALSE(view_->deleteRecord());
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[1].message, "You cannot delete this person. He/she is an employee.");
    EXPECT_TRUE(view_->getCollection().contains(id));
    // The position's lock was given back.
    auto theirs = openWorkstation();
    // A lock can be acquired from another workstation only when the first one no longer holds it.
    // It is released again right after.
    EXPECT_TRUE(theirs->getTableByName("Functie").lockRecord(functie).acquired);
    theirs->getTableByName("Functie").releaseRecord(functie);
}

TEST_F(PersoonKaart, EnteringEmptyDeliveryFieldsCopiesTheHomeAddress) {
    // With "Postbus" as street the town stays empty, but the house number is still copied. Without
    // a street and with another postcode neither is copied.
    const struct {
        const char* label;
        const char* afleverStraat;
        const char* afleverPostcode;
        const char* woonplaats;  // what entering the delivery town leaves there
        const char* huisnummer;  // what entering the delivery house number leaves there
    } cases[] = {
        {"a delivery street", "Kerkstraat", "1234 AB", "ERGENS", "12"},
        {"a post-office box", "Postbus", "1234 AB", "", "12"},
        {"no delivery street", "", "9999 ZZ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts on a new record and aborts it at the end, so no value from one case can
        // fill a field in the next.
        ASSERT_TRUE(view_->newRecord());
        type("huisnummer", "12");
        type("postcode", "1234 AB");
        type("woonplaats", "ERGENS");
        type("ss_aflever_straatnaam", c.afleverStraat);
        type("ss_aflever_postcode", c.afleverPostcode);
        // Called directly in place of entering the fields. The first argument is the delivery
        // field to fill, the second the column of the home address it is filled from.
        card_->fillBezoekAdresWithPostAdres(*card_->getField("ss_aflever_woonplaats"), "woonplaats");
        card_->fillBezoekHuisnummerWithPostHuisnummer(*card_->getField("ss_aflever_huisnummer"), "huisnummer");
        EXPECT_EQ(shown("ss_aflever_woonplaats"), c.woonplaats);
        EXPECT_EQ(shown("ss_aflever_huisnummer"), c.huisnummer);
        view_->abort();
    }
}

}  // namespace
}  // namespace tessivo::test

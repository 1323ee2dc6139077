// The persons card's address labels printed for real: the home address, the
// delivery address abroad and the label of the current position, through
// the shipped gLabels template and the test PDF printer, read back.
#include <gtest/gtest.h>

#include "stdapp/persoon/formviewpersoon.h"
#include "support/labelcard_fixture.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"

namespace tessivo::test {
namespace {

// Prints labels from the persons card and compares the text that comes back from the printer.
// SetUp chooses the label printer and stores two countries; each test adds its own person,
// organisation and position and then opens the card. The print methods take no arguments: they
// work on the current person and, for the contact label, on the current position, so both must be
// set first. labels_ gives the printed text and answers_ records the messages shown.
class PersoonEtiket : public LabelCardTest {
protected:
    void SetUp() override {
        LabelCardTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the printer and database are used.
        if (HasFatalFailure()) return;
        useLabelPrinter("nederland");
        // This country supplies the words of the labels: "De heer" before the name, "T.a.v." at
        // the start of the contact label, and the setting for where the person's line goes, which
        // is above the organisation in the text expected below.
        nederland_ = add("Land", {{"landnaam", std::string("Nederland")},
                                  {"landnaam_officieel", std::string("Koninkrijk der Nederlanden")},
                                  {"adresaanhef_mannelijk", std::string("De heer")},
                                  {"adresaanhef_tav", std::string("T.a.v.")},
                                  {"positie_persoon", std::string("Boven Instantienaam")}});
        // Has names only and no salutation, yet the delivery label to this country is still
        // expected to begin with "De heer".
        duitsland_ = add("Land", {{"landnaam", std::string("Duitsland")},
                                  {"landnaam_officieel", std::string("Bondsrepubliek Duitsland")}});
    }

    std::int64_t nederland_ = 0;
    std::int64_t duitsland_ = 0;
};

TEST_F(PersoonEtiket, HomeDeliveryAndPositionLabels) {
    // The home address is stored as a finished block, the delivery address in parts that the label
    // has to join: "Hauptstrasse" and "5" to one line, "10115" and "BERLIN" to the next.
    const std::int64_t jan = add("Persoon", {{"geslacht", std::string("Man")},
                                             {"title", std::string("dr.")},
                                             {"naam_volledig_formeel", std::string("J. de Vries")},
                                             {"naam_volledig_informeel", std::string("Jan de Vries")},
                                             {"adresblok", std::string("Museumstraat 1\n1071 XX  AMSTERDAM")},
                                             {"id_land", nederland_},
                                             {"ss_aflever_straatnaam", std::string("Hauptstrasse")},
                                             {"ss_aflever_huisnummer", std::string("5")},
                                             {"ss_aflever_postcode", std::string("10115")},
                                             {"ss_aflever_woonplaats", std::string("BERLIN")},
                                             {"ss_aflever_id_land", duitsland_}});
    const std::int64_t museum = add("Instantie", {{"naam_officieel", std::string("Stichting Het Museum")},
                                                  {"post_adresblok", std::string("Postbus 74888\n1070 DN  AMSTERDAM")},
                                                  {"id_post_land", nederland_}});
    add("Functie", {{"id_persoon", jan}, {"id_instantie", museum}, {"functie", std::string("Conservator")}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    card.getCollection().setCurrentNumberById(jan);
    // Lets pending events run after the change of person, before the card's list of positions is
    // read.
    wxTheApp->Yield(true);
    vexa::model::Collection& positions = card.getRefereeLists().at("Functie.id_persoon")->getCollection();
    ASSERT_EQ(positions.getSize(), 1);
    // The contact label is made for the current position, so one has to be chosen in the list.
    positions.setCurrentNumber(0);

    card.printDymoLabelPersoon();
    // The stored block has two spaces before the town; the text read back is compared with one.
    const std::string home = labels_.waitFor("De heer dr. J. de Vries\nMuseumstraat 1\n1071 XX AMSTERDAM");
    EXPECT_EQ(home.find("Nederlanden"), std::string::npos) << "no country line at home: " << home;
    card.printDymoLabelSSAflever();
    // Here the country does get a line, under its official name, because the delivery address lies
    // abroad.
    labels_.waitFor("De heer dr. J. de Vries\nHauptstrasse 5\n10115 BERLIN\nBondsrepubliek Duitsland");
    card.printDymoLabelContact();
    // The contact label leaves out the title "dr." and takes the postal address of the
    // organisation, not the home address of the person.
    labels_.waitFor("T.a.v. De heer J. de Vries\nStichting Het Museum\nPostbus 74888\n1070 DN AMSTERDAM");
    // Printing must go through without any message, so each recorded one is reported as a failure
    // with its text.
    for (const auto& asked : answers_.asked()) ADD_FAILURE() << asked.message;
}

TEST_F(PersoonEtiket, APositionLabelIsRefusedWhilePositionsAreEdited) {
    const std::int64_t jan = add("Persoon", {{"naam_volledig_formeel", std::string("J. de Vries")}});
    const std::int64_t museum = add("Instantie", {{"naam_officieel", std::string("Stichting Het Museum")}});
    const std::int64_t functie = add("Functie", {{"id_persoon", jan}, {"id_instantie", museum}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    card.getCollection().setCurrentNumberById(jan);
    wxTheApp->Yield(true);
    card.getRefereeLists().at("Functie.id_persoon")->getCollection().setCurrentNumber(0);
    collection("Functie")->setCurrentNumberById(functie);
    // The edit is opened in the collection of positions itself and not in the card, which stays
    // outside an edit; the card must notice it there.
    collection("Functie")->edit();
    card.printDymoLabelContact();
    // The edit is ended before the assertions, since a failing ASSERT returns at once and would
    // leave it open.
    collection("Functie")->abort();
    ASSERT_EQ(answers_.asked().size(), 1u);
    // The expected text goes through the same wrapping as the message, so line breaks put in for
    // the dialog do not matter.
    EXPECT_EQ(answers_.asked()[0].message, vexa::gui::wrap("You cannot print while in editmode, save connection first"));
    EXPECT_EQ(answers_.asked()[0].title, "Unsaved card");
}

}  // namespace
}  // namespace tessivo::test

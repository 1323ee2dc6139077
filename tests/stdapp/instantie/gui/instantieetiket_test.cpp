// The organisations card's address labels printed for real: the mail
// address at home, the visiting address abroad and the label of the current
// position, through the shipped gLabels template and the test PDF printer.
#include <gtest/gtest.h>

#include "stdapp/instantie/formviewinstantie.h"
#include "support/labelcard_fixture.h"
#include "vexa/gui/cards/refereelistview.h"

namespace tessivo::test {
namespace {

// Sets up two countries that tell home from abroad; the test then prints three labels from one
// card and compares the text read back from the printer.
class InstantieEtiket : public LabelCardTest {
protected:
    void SetUp() override {
        LabelCardTest::SetUp();
        if (HasFatalFailure()) return;
        useLabelPrinter("NEDERLAND");
        // The official name is what a country line would print, and "Mevrouw" is the salutation
        // expected for a woman on the contact label.
        nederland_ = add("Land", {{"landnaam", std::string("Nederland")},
                                  {"landnaam_officieel", std::string("Koninkrijk der Nederlanden")},
                                  {"positie_persoon", std::string("Onder instantienaam")},
                                  {"adresaanhef_vrouwelijk", std::string("Mevrouw")}});
        belgie_ = add("Land", {{"landnaam", std::string("Belgie")},
                               {"landnaam_officieel", std::string("Koninkrijk Belgie")}});
    }

    std::int64_t nederland_ = 0;
    std::int64_t belgie_ = 0;
};

TEST_F(InstantieEtiket, MailVisitingAndPositionLabels) {
    // Mail and visiting address lie in different countries, so one record covers a label without a
    // country line and one with it. The double space between postcode and town comes back as a
    // single one in the printed text.
    const std::int64_t firma = add("Instantie", {{"naam", std::string("Broodnodig")},
                                                 {"naam_officieel", std::string("Bakkerij Broodnodig B.V.")},
                                                 {"post_adresblok", std::string("Postbus 12\n6800 AA  ARNHEM")},
                                                 {"id_post_land", nederland_},
                                                 {"bezoek_adresblok", std::string("Grote Markt 3\n1000  BRUSSEL")},
                                                 {"id_bezoek_land", belgie_}});
    const std::int64_t anna = add("Persoon", {{"geslacht", std::string("Vrouw")},
                                              {"naam_volledig_formeel", std::string("A. de Boer")},
                                              {"id_land", nederland_}});
    // The position is active because the card's list leaves inactive ones out at the start.
    add("Functie", {{"id_persoon", anna}, {"id_instantie", firma}, {"inactief", false}});
    auto& card = this->card<stdapp::instantie::FormViewInstantie>("Instantie");
    card.getCollection().setCurrentNumberById(firma);
    // Lets pending events run, so the positions list has followed the new current organisation
    // before it is read.
    wxTheApp->Yield(true);
    vexa::model::Collection& positions = card.getRefereeLists().at("Functie.id_instantie")->getCollection();
    ASSERT_EQ(positions.getSize(), 1);
    // The contact label is made for the current position of this list, so one must be chosen
    // before printing.
    positions.setCurrentNumber(0);

    card.printDymoLabelPost();
    // The whole label text is kept, so the next check can look for a country line anywhere on it.
    const std::string post = labels_.waitFor("Bakkerij Broodnodig B.V.\nPostbus 12\n6800 AA ARNHEM");
    EXPECT_EQ(post.find("Koninkrijk"), std::string::npos) << "no country line at home: " << post;
    card.printDymoLabelBezoek();
    labels_.waitFor("Bakkerij Broodnodig B.V.\nGrote Markt 3\n1000 BRUSSEL\nKoninkrijk Belgie");
    card.printDymoLabelContact();
    labels_.waitFor("Bakkerij Broodnodig B.V.\nMevrouw A. de Boer\nPostbus 12\n6800 AA ARNHEM");
    // Printing should raise no message; any that was asked fails the test with its own text.
    for (const auto& asked : answers_.asked()) ADD_FAILURE() << asked.message;
}

}  // namespace
}  // namespace tessivo::test

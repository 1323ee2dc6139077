// The texts of the cards' address labels.
#include <gtest/gtest.h>

#include "stdapp/etiket/etikettekst.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace {

using namespace stdapp::etiket;

// Checks the text of address labels for persons, delivery addresses, organisations and persons at
// an organisation. Each label is built from a map of card values, one or two optional countries
// and the name of the home country, and comes back as lines parted by newlines. A country supplies
// the salutations, and its official name closes the label when it is not the home country. The
// last test covers refusals, which reach the user through a dialog seam that records them.
Land land(const std::string& naam, const std::string& officieel) {
    Land l;
    l.landnaam = naam;
    l.landnaam_officieel = officieel;
    l.adresaanhef_mannelijk = "De heer";
    l.adresaanhef_vrouwelijk = "Mevrouw";
    l.adresaanhef_onbekend = "";
    l.adresaanhef_tav = "T.a.v.";
    l.positie_persoon = "Boven Instantienaam";
    return l;
}
const Land kNederland = land("Nederland", "Nederland");
// The two names differ so that the tests show which one is printed: the official one.
const Land kBelgie = land("Belgie", "Koninkrijk Belgie");

const Values kJan = {{"geslacht", "Man"},
                     {"title", "dr."},
                     {"naam_volledig_formeel", "J. de Vries"},
                     {"adresblok", "Museumstraat 1\n1071 XX  AMSTERDAM"}};

TEST(LabelPersoon, SalutationTitleNameAndAddress) {
    // The home country is given in lower case and still matches "Nederland", so no country line
    // follows.
    EXPECT_EQ(labelPersoon(kJan, kNederland, "nederland"), "De heer dr. J. de Vries\nMuseumstraat 1\n1071 XX  AMSTERDAM");
    EXPECT_EQ(labelPersoon(kJan, kBelgie, "nederland"),
              "De heer dr. J. de Vries\nMuseumstraat 1\n1071 XX  AMSTERDAM\nKoninkrijk Belgie");
    Values anoniem = {{"geslacht", "Onbekend"}, {"naam_volledig_formeel", "A. Smit"}};
    // Without an address block the newline after the name stays, and the empty salutation leaves
    // no leading space.
    EXPECT_EQ(labelPersoon(anoniem, kNederland, "Nederland"), "A. Smit\n");
    Values vrouw = {{"geslacht", "Vrouw"}, {"naam_volledig_formeel", "A. Smit"}, {"adresblok", "Dorp 1"}};
    EXPECT_EQ(labelPersoon(vrouw, std::nullopt, "Nederland"), "A. Smit\nDorp 1") << "no country, no salutation";
    EXPECT_EQ(labelPersoon(vrouw, kNederland, "Nederland"), "Mevrouw A. Smit\nDorp 1");
}

TEST(LabelPersoonAflever, DeliveryAddressWithBlanksForEmptyParts) {
    Values jan = kJan;
    jan["ss_aflever_straatnaam"] = "Coolsingel";
    jan["ss_aflever_huisnummer"] = "40";
    jan["ss_aflever_postcode"] = "3011 AD";
    jan["ss_aflever_woonplaats"] = "Rotterdam";
    // The salutation comes from the first country and the closing line from the second, the
    // delivery country. The person's own Museumstraat address is not printed.
    EXPECT_EQ(labelPersoonAflever(jan, kNederland, kBelgie, "Nederland"),
              "De heer dr. J. de Vries\nCoolsingel 40\n3011 AD Rotterdam\nKoninkrijk Belgie");
    Values leeg = kJan;
    // The delivery fields are missing here but adresblok is filled, so two lines of tabs and
    // spaces appear, compared character for character. Once adresblok is erased below, the label
    // stops after the name.
    EXPECT_EQ(labelPersoonAflever(leeg, kNederland, std::nullopt, "Nederland"),
              "De heer dr. J. de Vries\n\t\t\t\t\t  \t \n\t    \t\t\t\t\t ");
    leeg.erase("adresblok");
    EXPECT_EQ(labelPersoonAflever(leeg, kNederland, std::nullopt, "Nederland"), "De heer dr. J. de Vries\n");
}

TEST(LabelInstantie, PostAndVisitingAddress) {
    Values museum = {{"naam_officieel", "Stichting Het Rijksmuseum"},
                     {"post_adresblok", "Postbus 74888\n1070 DN  AMSTERDAM"},
                     {"bezoek_adresblok", "Museumstraat 1\n1071 XX  AMSTERDAM"}};
    EXPECT_EQ(labelInstantie(museum, InstantieAdres::Post, kNederland, "Nederland"),
              "Stichting Het Rijksmuseum\nPostbus 74888\n1070 DN  AMSTERDAM");
    EXPECT_EQ(labelInstantie(museum, InstantieAdres::Bezoek, kBelgie, "Nederland"),
              "Stichting Het Rijksmuseum\nMuseumstraat 1\n1071 XX  AMSTERDAM\nKoninkrijk Belgie");
}

TEST(LabelFunctie, PersonAboveOrUnderTheOrganisation) {
    Values museum = {{"naam_officieel", "Rijksmuseum"}, {"post_adresblok", "Postbus 74888\n1070 DN  AMSTERDAM"}};
    // The person's title is left out here: "dr." appears on the person's own label but not after
    // T.a.v.
    EXPECT_EQ(labelFunctie(kJan, museum, kNederland, kNederland, "Nederland"),
              "T.a.v. De heer J. de Vries\nRijksmuseum\nPostbus 74888\n1070 DN  AMSTERDAM");
    Land onder = kNederland;
    onder.positie_persoon = "Onder instantienaam";
    // The person's country sets the salutation, the T.a.v. text and the position; the
    // organisation's country decides the last line.
    EXPECT_EQ(labelFunctie(kJan, museum, onder, kBelgie, "Nederland"),
              "Rijksmuseum\nT.a.v. De heer J. de Vries\nPostbus 74888\n1070 DN  AMSTERDAM\nKoninkrijk Belgie");
    Land kaal = kNederland;
    kaal.adresaanhef_tav = "";
    Values onbekend = {{"geslacht", "Onbekend"}, {"naam_volledig_formeel", "A. Smit"}};
    // With both the T.a.v. text and the salutation empty, the line is the bare name without stray
    // spaces.
    EXPECT_EQ(labelFunctie(onbekend, museum, kaal, std::nullopt, "Nederland"),
              "A. Smit\nRijksmuseum\nPostbus 74888\n1070 DN  AMSTERDAM");
}

TEST(LabelRefusals, EditStateAndMissingAddress) {
    vexa::gui::ScriptedDialogSeam seam;
    // Refers to seam, so it must be declared after it and is destroyed before it.
    vexa::gui::ScopedDialogSeam scoped(seam);
    EXPECT_TRUE(mayPrintFunctieLabel(false));
    EXPECT_FALSE(mayPrintFunctieLabel(true));
    EXPECT_EQ(labelCorrespondentie({{"adresblok", "Dorp 1"}}), "Dorp 1");
    EXPECT_EQ(labelCorrespondentie({{"adresblok", ""}}), std::nullopt);
    // One message for each refusal; the two allowed calls add none. The assert also guards the
    // indexing below.
    ASSERT_EQ(seam.asked().size(), 2u);
    EXPECT_EQ(seam.asked()[0].title, _I("Unsaved card"));
    EXPECT_EQ(seam.asked()[0].message, vexa::gui::wrap(_I("You cannot print while in editmode, save connection first")));
    EXPECT_EQ(seam.asked()[1].title, _I("No adress data"));
}

}  // namespace

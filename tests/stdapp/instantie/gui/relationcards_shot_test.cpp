// The organisation and position cards on the screen, showing a stored
// organisation with both addresses and its position. With TESSIVO_SHOTS_DIR
// set, a picture of every page of the cards is saved there for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/notebook.h>

#include "stdapp/functie/formviewfunctie.h"
#include "stdapp/instantie/formviewinstantie.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"

namespace tessivo::test {
namespace {

using RelationCardShot = StdappTest;

// Runs twenty rounds of event handling with a 20 ms pause, so at least 400 ms, which gives pending
// size and paint events time to be handled before a picture is taken. Passing true to Yield makes
// a nested call return quietly when a yield is already going on.
void settle() {
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
}

// Each page of the card's notebook, saved as `<name>-<page>.png`.
void shootPages(wxWindow* window, vexa::gui::FormView& card, const std::string& name) {
    // The notebook has to be the first child of the card. A first child of another kind makes the
    // cast give null, and the assertion then leaves only this function: the calling test goes on.
    auto* notebook = dynamic_cast<wxNotebook*>(card.GetChildren().GetFirst()->GetData());
    ASSERT_NE(notebook, nullptr) << name << " is laid out in pages";
    // The layout check above runs in every test run; without the variable the function stops here
    // and no picture is made.
    if (!std::getenv("TESSIVO_SHOTS_DIR")) return;
    for (std::size_t page = 0; page < notebook->GetPageCount(); ++page) {
        notebook->SetSelection(page);
        window->Refresh();
        window->Update();
        settle();
        // Pages count from 0 but the file names from 1, so page 0 of "organisation-card" is saved
        // as "organisation-card-1".
        EXPECT_TRUE(savePicture(window, name + "-" + std::to_string(page + 1), wxSize(860, 440)));
    }
    notebook->SetSelection(0);
}

TEST_F(RelationCardShot, TheOrganisationAndPositionCards) {
    const std::int64_t land = add("Land", {{"landnaam", "Nederland"}});
    // The composed columns, such as post_adresblok and bezoek_kixcode, are given ready made next
    // to their parts. The country goes in first because both addresses refer to its id.
    const std::int64_t firm =
        add("Instantie", {{"naam", "Jansen"}, {"naam_officieel", "Jansen BV"}, {"afdeling", "Inkoop"},
                          {"post_straatnaam", "Postbus"}, {"post_huisnummer", "100"}, {"post_postcode", "1234 AB"},
                          {"post_woonplaats", "ERGENS"}, {"id_post_land", land}, {"post_adres", "Postbus 100"},
                          {"post_postcode_woonplaats", "1234 AB  ERGENS"},
                          {"post_adresblok", "Postbus 100\n1234 AB  ERGENS"}, {"post_kixcode", "1234AB100"},
                          {"bezoek_straatnaam", "Kerkplein"}, {"bezoek_huisnummer", "3"},
                          {"bezoek_postcode", "4321 CD"}, {"bezoek_woonplaats", "ELDERS"}, {"id_bezoek_land", land},
                          {"bezoek_adres", "Kerkplein 3"}, {"bezoek_postcode_woonplaats", "4321 CD  ELDERS"},
                          {"bezoek_adresblok", "Kerkplein 3\n4321 CD  ELDERS"}, {"bezoek_kixcode", "4321CD3"},
                          {"telefoon", "020 1234567"}, {"email", "info@jansen.nl"}, {"website", "www.jansen.nl"},
                          {"volgnummer", 1}});
    const std::int64_t person =
        add("Persoon", {{"voornaam", "Jan"}, {"achternaam", "Dijk"}, {"naam_volledig_informeel", "Jan van Dijk"}});
    const std::int64_t position =
        add("Functie", {{"id_instantie", firm}, {"id_persoon", person}, {"functie", "Directeur"},
                        {"instantie_Persoon", "Jansen BV - Jan van Dijk"}, {"telefoon", "020 1234568"}});

    window_->SetSize(900, 520);
    auto& organisation = this->card<stdapp::instantie::FormViewInstantie>("Instantie");
    // The collection is put on the record first, since showCurrentRecord takes no id and shows the
    // current one.
    collection("Instantie")->setCurrentNumberById(firm);
    organisation.showCurrentRecord();
    window_->Layout();
    settle();
    EXPECT_EQ(organisation.getFieldValueAsString("bezoek_adresblok"), "Kerkplein 3\n4321 CD  ELDERS");
    shootPages(window_, organisation, "organisation-card");
    // The pictures are taken of the shared window, so the first card goes before the second is
    // made. The reference must not be used after this.
    organisation.Destroy();

    auto& functie = this->card<stdapp::functie::FormViewFunctie>("Functie");
    collection("Functie")->setCurrentNumberById(position);
    functie.showCurrentRecord();
    window_->Layout();
    settle();
    EXPECT_EQ(functie.getFieldValueAsString("instantie_Persoon"), "Jansen BV - Jan van Dijk");
    shootPages(window_, functie, "position-card");
}

}  // namespace
}  // namespace tessivo::test

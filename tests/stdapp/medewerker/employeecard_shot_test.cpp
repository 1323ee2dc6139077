// The employee card on the screen, with a stored password that it does not
// show. With TESSIVO_SHOTS_DIR set, a picture of it is saved there for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "stdapp/medewerker/formviewmedewerker.h"
#include "support/stdapp_fixture.h"
#include "vexa/core/passwordhash.h"
#include "vexa/gui/fields/passfield.h"

namespace tessivo::test {
namespace {

using EmployeeCardShot = StdappTest;

TEST_F(EmployeeCardShot, TheCardShowsTheEmployeeButNotThePassword) {
    const std::int64_t person = add("Persoon", {{"voornaam", "Jan"}, {"achternaam", "Jansen"},
                                                {"naam_volledig_informeel", "Jan Jansen"}, {"woonplaats", "Ede"}});
    const std::int64_t jan = add("Medewerker", {{"id_persoon", person}, {"inlognaam", "JAN"},
                                                {"briefnaam", "J. Jansen"}, {"briefnaam_informeel", "Jan"},
                                                {"initialen", "J."}, {"zoeknaam", "JAN - J. Jansen"},
                                                {"wachtwoord", vexa::hashPassword("geheim")}});
    auto& card = this->card<stdapp::medewerker::FormViewMedewerker>("Medewerker");
    collection("Medewerker")->setCurrentNumberById(jan);
    card.showCurrentRecord();
    window_->Layout();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    auto& password = dynamic_cast<vexa::gui::PassField&>(*card.getField("wachtwoord"));
    EXPECT_EQ(password.getText(), "");
    EXPECT_TRUE(password.hasStoredValue());
    if (const char* dir = std::getenv("TESSIVO_SHOTS_DIR")) {
        wxInitAllImageHandlers();
        wxClientDC screen(window_);
        const wxSize size(std::min(window_->GetClientSize().GetWidth(), 860), 240);
        wxBitmap picture(size.GetWidth(), size.GetHeight());
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        EXPECT_TRUE(picture.SaveFile(std::string(dir) + "/employee-card.png", wxBITMAP_TYPE_PNG));
    }
}

}  // namespace
}  // namespace tessivo::test

// The company data dialog on the screen. With TESSIVO_SHOTS_DIR set, a
// picture of it is saved there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/textctrl.h>

#include "stdapp/bedrijfsgegevens/companydatadialog_ui.h"
#include "stdapp/bedrijfsgegevens/companydatagate.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"

namespace tessivo::test {
namespace {

using CompanyDataShot = StdappTest;

TEST_F(CompanyDataShot, TheDialogShowsEveryFieldInItsPlace) {
    here_->empty({"Bedrijfsgegevens"});
    add("Bedrijfsgegevens", {{"naam", "Jansen Installatietechniek"}, {"land", "Nederland"},
                             {"bezoek_straatnaam", "Industrieweg"}, {"bezoek_huisnummer", "12"},
                             {"bezoek_postcode", "6711 AB"}, {"bezoek_woonplaats", "Ede"}, {"telefoon", "0318-123456"},
                             {"email", "info@jansen.example"}, {"kvknummer", "12345678"}});
    stdapp::bedrijfsgegevens::CompanyDataDialogPtr dialog =
        stdapp::bedrijfsgegevens::makeCompanyDataDialog(window_, database());
    ASSERT_TRUE(dialog);
    dialog->Show();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    // Every field lies inside the dialog, where the user can reach it.
    const wxRect inside(wxPoint(0, 0), dialog->GetClientSize());
    for (const auto& [column, text] : dialog->getFieldValues()) {
        wxTextCtrl* field = dialog->getFieldControl(column);
        const wxRect where(dialog->ScreenToClient(field->GetScreenPosition()), field->GetSize());
        EXPECT_TRUE(inside.Contains(where)) << column;
    }
    EXPECT_TRUE(savePicture(dialog.get(), "company-data-dialog"));
    dialog->Hide();
}

}  // namespace
}  // namespace tessivo::test

// The record dialog of a new junction record, shown on the screen. With
// TESSIVO_SHOTS_DIR set, a picture of it is saved there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

using LinkedDialog = StdappTest;

TEST_F(LinkedDialog, AJunctionDialogShowsBothLinkedRecords) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}, {"naam_volledig_informeel", "Piet Jansen"},
                                                {"woonplaats", "Ede"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}, {"post_woonplaats", "Arnhem"}});
    collection("Persoon")->setCurrentNumberById(person);
    auto& card = this->card("Persoon");
    stdapp::RecordDialog dialog =
        card.addTussenTabelKaart("Functie", "Instantie", "id_persoon", "id_instantie", "functie",
                                 table("Instantie").getObjectById(firm), nullptr, {}, true);
    ASSERT_TRUE(dialog);
    dialog->getCard().getField("functie")->setValue("Directeur");
    dialog->getCard().getField("instantie_Persoon")->setValue("Jansen BV - Piet Jansen");
    dialog->Show();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(savePicture(dialog.get(), "linked-card-dialog"));
    dialog->Hide();
    dialog->getCollection().abort();
}

}  // namespace
}  // namespace tessivo::test

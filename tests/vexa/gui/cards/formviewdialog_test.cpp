// The record dialog: Ok stores only what the card allows.
#include "support/card_fixture.h"

#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/dialogs/interactive.h"

namespace tessivo::test {
namespace {

// Runs the record dialog on new Persoon records, through a description built from XML held in the
// test. Each test calls newRecord() before it shows the dialog, because the card and its Ok and
// Cancel buttons work on the record being edited. Field text goes in through typeInto, and storage
// is judged by the number of ids in the table before and after. The dialogs live on the heap and
// are ended with Destroy().
vexa::gui::ViewDescription personView() {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(R"x(<view formviewclass="vexa.gui.FormViewXml" emailenabled="False"><e/><a/><t/>
      <formview size="(400, 120)">
        <field column="achternaam" type="TextField" position="(10, 10)" size="(200, 21)"/>
        <field column="geboren" type="DateField" position="(10, 40)" size="(200, 21)"/>
      </formview></view>)x");
    return vexa::gui::readViewDescription(doc, "table-persoon.xml");
}

// ChangeValue sets the text without sending a text event, unlike SetValue. The cast is to a
// reference, so a field that is not text based throws std::bad_cast instead of passing unnoticed.
void typeInto(vexa::gui::FieldCtrl* field, const char* text) {
    dynamic_cast<vexa::gui::TextBasedField&>(*field).getTextCtrl()->ChangeValue(text);
}

TEST_F(CardTest, RecordDialogRefusedByTheCardStaysOpenAndStoresOnceValid) {
    const std::size_t before = table("Persoon").getIdList().size();
    auto* dialog = new vexa::gui::FormViewDialog(window_, model("Persoon"), personView());
    dialog->getCollection().newRecord();
    typeInto(dialog->getCard().getField("achternaam"), "Visser");
    typeInto(dialog->getCard().getField("geboren"), "not a date");

    bool stayedOpen = false;
    // The driver has to exist before the dialog is shown, because ShowModalWithId blocks and this
    // step runs inside its modal loop. IsModal() is read within the step for the same reason: once
    // the call returns, the dialog is no longer modal.
    ModalDriver driver({[&](wxDialog* d) {
        press(d, wxID_OK);  // refused: the date is invalid
        stayedOpen = d->IsModal();
        // Only the date is replaced; the name typed earlier is still in its field and is stored by
        // the second press.
        typeInto(dialog->getCard().getField("geboren"), "2008/02/03");
        press(d, wxID_OK);
    }});
    const auto [button, id] = dialog->ShowModalWithId();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(button, wxID_OK);
    ASSERT_TRUE(id);
    // Exactly one more id means that the refused press stored nothing and the accepted one stored
    // once.
    EXPECT_EQ(table("Persoon").getIdList().size(), before + 1);
    EXPECT_EQ(table("Persoon").getObjectById(*id)->get("achternaam"), vexa::Value(std::string("Visser")));
    dialog->Destroy();
}

TEST_F(CardTest, RecordDialogInBatchWorkStoresNothingWhenRefusedAndStillAnswersOk) {
    const std::size_t before = table("Persoon").getIdList().size();
    // Holds for the rest of the test, which is why no ModalDriver is needed: both ShowModal calls
    // return without a button being pressed.
    vexa::gui::ScopedNonInteractive batch;
    auto* dialog = new vexa::gui::FormViewDialog(window_, model("Persoon"), personView());
    dialog->getCollection().newRecord();
    typeInto(dialog->getCard().getField("geboren"), "not a date");
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_EQ(table("Persoon").getIdList().size(), before);
    // The refused record has left the edit state by the time ShowModal returns, so the same dialog
    // can take a second new record below.
    EXPECT_FALSE(dialog->getCollection().getState().isEditState());

    dialog->getCollection().newRecord();
    typeInto(dialog->getCard().getField("achternaam"), "Smit");
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_EQ(table("Persoon").getIdList().size(), before + 1);
    dialog->Destroy();
}

TEST_F(CardTest, CancelAbortsTheNewRecord) {
    auto* dialog = new vexa::gui::FormViewDialog(window_, model("Persoon"), personView());
    dialog->getCollection().newRecord();
    ModalDriver driver({[](wxDialog* d) { press(d, wxID_CANCEL); }});
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dialog->getCollection().getState().isEditState());
    dialog->Destroy();
}

}  // namespace
}  // namespace tessivo::test

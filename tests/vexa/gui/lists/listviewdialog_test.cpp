// The customisation dialog driven through its buttons, as a list opens it.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "support/list_fixture.h"
#include "vexa/gui/lists/listview.h"
#include "vexa/gui/lists/listviewdialog.h"

using namespace tessivo::test;
using vexa::gui::ListView;
using vexa::gui::ListViewDialog;

namespace {

// Drives the customisation dialog by selecting rows and pressing buttons, then checks what the
// list took over. The steps are handed to a driver before customize() is called, because that call
// is modal and returns only after the steps have closed the dialog. OK makes the list adopt the
// columns, their order and their names, and Cancel leaves it as it was. This helper reads a list
// box in row order, so its result can be compared with the expected labels.
std::vector<std::string> entries(wxListBox* box) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < box->GetCount(); ++i) out.push_back(vexa::gui::fromWx(box->GetString(i)));
    return out;
}

}  // namespace

TEST_F(ListTest, CustomizingMovesAndRenamesColumns) {
    addPerson("A");
    auto persons = collection("Persoon");
    auto* list = place(new ListView(frame_, persons), 300, 200);
    // The reply for the rename prompt inside the dialog: OK with an empty text, which must count
    // as a name.
    answers_.answerText({vexa::gui::Button::Ok, std::string("")});
    ModalDriver driver({[&](wxDialog* d) {
        auto* dialog = static_cast<ListViewDialog*>(d);
        EXPECT_EQ(vexa::gui::fromWx(dialog->GetTitle()), "Customize listview");
        EXPECT_EQ(dialog->GetSize(), wxSize(640, 480));
        EXPECT_EQ(entries(dialog->getAvailableList()), (std::vector<std::string>{"Woonland.Land"}));
        EXPECT_EQ(entries(dialog->getShownList()),
                  (std::vector<std::string>{"Achternaam", "aantal", "Geboren", "Woonland"}));

        dialog->getShownList()->SetSelection(1);
        press(d, ListViewDialog::ID_REMOVE);
        // Back in the collection's order, before the related column.
        EXPECT_EQ(entries(dialog->getAvailableList()), (std::vector<std::string>{"aantal", "Woonland.Land"}));
        // Row 1 stays selected and now holds Geboren, which moved up into the place of aantal.
        EXPECT_EQ(dialog->getShownList()->GetSelection(), 1);

        dialog->getAvailableList()->SetSelection(1);
        press(d, ListViewDialog::ID_ADD);
        // The added entry was the last of two, so the selection falls back to the one remaining
        // row.
        EXPECT_EQ(dialog->getAvailableList()->GetSelection(), 0);

        // The added column stands last, at row 3, behind Woonland. Moving it up puts
        // id_land.landnaam before id_land in the final order.
        dialog->getShownList()->SetSelection(3);
        press(d, ListViewDialog::ID_UP);
        dialog->getShownList()->SetSelection(0);
        press(d, ListViewDialog::ID_CHANGE_NAME);
        EXPECT_EQ(entries(dialog->getShownList())[0], "  [Achternaam]");
        press(d, wxID_OK);
    }});
    EXPECT_TRUE(list->customize());
    EXPECT_EQ(driver.opened(), 1u);
    EXPECT_EQ(list->getColumnNames(),
              (std::vector<std::string>{"achternaam", "geboren", "id_land.landnaam", "id_land"}));
    EXPECT_EQ(list->getUserColumnNames().at("achternaam"), "");
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, header);
    EXPECT_EQ(header.GetText(), "");
    ASSERT_EQ(answers_.textPrompts().size(), 1u);
    EXPECT_EQ(answers_.textPrompts()[0].label, "Please state your external column name");
    EXPECT_EQ(answers_.textPrompts()[0].title, "External column name");
}

TEST_F(ListTest, CustomizingRefusesAListWithoutColumnsAndCancelChangesNothing) {
    auto persons = collection("Persoon");
    auto* list = place(new ListView(frame_, persons));
    const std::vector<std::string> before = list->getColumnNames();
    bool stayedOpen = false;
    ModalDriver driver({[&](wxDialog* d) {
        auto* dialog = static_cast<ListViewDialog*>(d);
        // Each removal shifts the rest up, so taking row 0 repeatedly empties the list whatever
        // its length.
        while (dialog->getShownList()->GetCount() > 0) {
            dialog->getShownList()->SetSelection(0);
            press(d, ListViewDialog::ID_REMOVE);
        }
        press(d, wxID_OK);
        // Read between the two presses, as OK must be refused and leave the dialog open. The
        // Cancel that follows is what lets customize() return.
        stayedOpen = d->IsModal();
        press(d, wxID_CANCEL);
    }});
    EXPECT_FALSE(list->customize());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please select one column");
    EXPECT_EQ(answers_.asked()[0].title, "Invalid number of columns");
    EXPECT_EQ(answers_.asked()[0].icon, vexa::gui::MessageIcon::Error);
    EXPECT_EQ(list->getColumnNames(), before);
}

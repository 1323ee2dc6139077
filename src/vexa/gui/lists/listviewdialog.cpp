/*
 * Puts two list boxes and a column of buttons around a ListViewChoice and keeps the boxes in step
 * with it. Each edit takes the same path: read the selected position from a box, call the matching
 * method of the choice, then refill both boxes with the positions to select. Box positions are
 * used directly as indexes into the choice, so the boxes must hold the entries unsorted and be
 * refilled after every change. The dialog edits its own member, which the caller reads through
 * getChoice once the dialog has ended.
 */
#include "vexa/gui/lists/listviewdialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

constexpr int kMargin = 5;

wxArrayString toWxArray(const std::vector<std::string>& texts) {
    wxArrayString out;
    for (const std::string& t : texts) out.Add(toWx(t));
    return out;
}

// The button belongs to its parent window, which deletes it, so the raw pointer needs no owner
// here. An empty icon name gives a button with text only.
wxButton* iconButton(wxWindow* parent, int id, const std::string& label, const std::string& icon) {
    auto* button = new wxButton(parent, id, toWx(label));
    if (!icon.empty()) button->SetBitmap(getIconBitmap(icon, 16, 16));
    return button;
}

}  // namespace

ListViewDialog::ListViewDialog(wxWindow* parent, ListViewChoice choice)
    : wxDialog(parent, wxID_ANY, toWx(_I("Customize listview")), wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      choice_(std::move(choice)) {
    auto* left = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Column names")));
    // The list box is a child of the sizer's static box, not of the dialog, so that it lies inside
    // the frame as the toolkit advises for controls in a static box.
    available_ = new wxListBox(left->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE);
    left->Add(available_, 1, wxEXPAND | wxALL, kMargin);

    auto* right = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Listview")));
    shown_ = new wxListBox(right->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxLB_SINGLE);
    right->Add(shown_, 1, wxEXPAND | wxALL, kMargin);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    // This spacer and the one after the last button take equal shares of the spare height, which
    // keeps the buttons vertically centred beside the lists.
    middle->AddStretchSpacer();
    middle->Add(iconButton(this, ID_ADD, _I("Add"), "right"), 0, wxEXPAND | wxALL, kMargin);
    middle->Add(iconButton(this, ID_REMOVE, _I("Remove"), "left"), 0, wxEXPAND | wxALL, kMargin);
    middle->Add(iconButton(this, ID_UP, _I("Up"), "up"), 0, wxEXPAND | wxALL, kMargin);
    middle->Add(iconButton(this, ID_DOWN, _I("Down"), "down"), 0, wxEXPAND | wxALL, kMargin);
    middle->Add(iconButton(this, ID_CHANGE_NAME, _I("Change name"), ""), 0, wxEXPAND | wxALL, kMargin);
    middle->AddStretchSpacer();

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Both lists have proportion 1 and the buttons 0, so extra width is split evenly between the
    // lists and the button column keeps its own width.
    lists->Add(left, 1, wxEXPAND | wxALL, kMargin);
    lists->Add(middle, 0, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, kMargin);

    auto* ok = new wxButton(this, wxID_OK, toWx(_I("Ok")));
    ok->SetDefault();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxALL, kMargin);
    buttons->Add(new wxButton(this, wxID_CANCEL, toWx(_I("Cancel"))), 0, wxALL, kMargin);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(lists, 1, wxEXPAND | wxALL, kMargin);
    top->Add(buttons, 0, wxEXPAND | wxALL, kMargin);
    SetSizer(top);
    SetSize(wxSize(640, 480));
    Centre();

    // Button events travel up to the parent, so they can be caught on the dialog by identifier.
    // The two list boxes have no fixed identifier, so their double clicks are bound on the boxes
    // themselves.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onAdd(); }, ID_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onRemove(); }, ID_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onUp(); }, ID_UP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onDown(); }, ID_DOWN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onChangeName(); }, ID_CHANGE_NAME);
    // This handler does not skip the event, so the toolkit's own Ok handling does not run and onOk
    // alone decides whether the dialog closes. Cancel has no handler here and keeps the toolkit's
    // behaviour.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); }, wxID_OK);
    available_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { onAdd(); });
    shown_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { onRemove(); });

    fill(choice_.getAvailable().empty() ? -1 : 0, choice_.getShown().empty() ? -1 : 0);
}

// Set replaces the entries and drops the selection, so callers must pass both positions, even for
// the list they did not change. A position of -1, or one past the end, leaves that list without a
// selection.
void ListViewDialog::fill(int availableSelection, int shownSelection) {
    available_->Set(toWxArray(choice_.availableLabels()));
    shown_->Set(toWxArray(choice_.shownLabels()));
    if (availableSelection >= 0 && availableSelection < static_cast<int>(available_->GetCount()))
        available_->SetSelection(availableSelection);
    if (shownSelection >= 0 && shownSelection < static_cast<int>(shown_->GetCount()))
        shown_->SetSelection(shownSelection);
}

void ListViewDialog::onAdd() {
    const int selected = available_->GetSelection();
    if (selected == wxNOT_FOUND) return;
    const int kept = choice_.add(selected);
    // The added column is always the last one shown: with four columns shown afterwards, entry 3
    // is selected.
    fill(kept, static_cast<int>(choice_.getShown().size()) - 1);
}

void ListViewDialog::onRemove() {
    const int selected = shown_->GetSelection();
    if (selected == wxNOT_FOUND) return;
    const int kept = choice_.remove(selected);
    // The left box's selection is read as an argument, before fill empties the box and loses it.
    fill(available_->GetSelection(), kept);
}

void ListViewDialog::onUp() {
    const int selected = shown_->GetSelection();
    if (selected == wxNOT_FOUND) return;
    // The selection follows the moved column, so repeated presses of the button carry the same
    // column further up.
    fill(available_->GetSelection(), choice_.up(selected));
}

void ListViewDialog::onDown() {
    const int selected = shown_->GetSelection();
    if (selected == wxNOT_FOUND) return;
    fill(available_->GetSelection(), choice_.down(selected));
}

void ListViewDialog::onChangeName() {
    const int selected = shown_->GetSelection();
    if (selected == wxNOT_FOUND) return;
    auto [button, text] = askstring(this, _I("Please state your external column name"), _I("External column name"),
                                    choice_.getUserName(selected));
    // Only cancelling or a missing text leaves the name alone. An empty text confirmed with Ok
    // goes through, as it stands for an empty header.
    if (button != Button::Ok || !text) return;
    choice_.rename(selected, *text);
    fill(available_->GetSelection(), selected);
}

void ListViewDialog::onOk() {
    if (choice_.getShown().empty()) {
        errormessage(this, "Please select one column", _I("Invalid number of columns"));
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace vexa::gui

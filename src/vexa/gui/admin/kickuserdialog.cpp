/*
 * Shows the logged-in sessions in a report list and ends them through the user management. fill()
 * rebuilds the list on opening, on refresh and after a command, and stores each session's id as
 * the item data of its row. selectedSession() and rowOf() read that id back, so the commands work
 * on ids and not on row numbers, which may change with every fill.
 */
#include "vexa/gui/admin/kickuserdialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/users/usermanagement.h"

namespace vexa::gui {

KickUserDialog::KickUserDialog(wxWindow* parent, users::UserManagement& userManagement)
    : wxDialog(parent, wxID_ANY, toWx(_I("Usermanagement")), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      userManagement_(userManagement) {
    list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(460, 220),
                           wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    list_->AppendColumn(toWx(_I("Loginname")));
    list_->AppendColumn(toWx(_I("Computername")), wxLIST_FORMAT_RIGHT);
    list_->AppendColumn(toWx(_I("Logged in since")));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* logout = new wxButton(this, wxID_ANY, toWx(_I("Logout User")));
    // wxID_CANCEL needs no handler here: wxDialog itself closes the dialog for that id.
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("Cancel")));
    auto* refresh = new wxButton(this, wxID_ANY, toWx(_I("Refresh")));
    auto* kickAllButton = new wxButton(this, wxID_ANY, toWx(_I("Kick All")));
    cancel->SetDefault();
    for (wxButton* b : {logout, cancel, refresh, kickAllButton}) buttons->Add(b, 0, wxRIGHT, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, 1, wxALL | wxEXPAND, 7);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
    CentreOnParent();

    logout->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { logoutSelected(); });
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { fill(); });
    kickAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { kickAll(); });

    fill();
    // fill() selects nothing, so the first row is selected here, and only when there is one.
    if (list_->GetItemCount() > 0) list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void KickUserDialog::fill() {
    // The list is emptied before the read, so a failed read is logged and leaves no rows instead
    // of outdated ones.
    list_->DeleteAllItems();
    std::vector<persistence::SessionRow> sessions;
    try {
        sessions = userManagement_.getUsersWhoAreLoggedIn();
    } catch (const std::exception& e) {
        debug("The sessions could not be read", e.what());
    }
    // Without a session of our own the value is empty and no row turns blue.
    const std::optional<std::int64_t> own = userManagement_.getSessionId();
    for (const persistence::SessionRow& session : sessions) {
        const long row = list_->InsertItem(list_->GetItemCount(), toWx(session.loginName));
        list_->SetItem(row, 1, toWx(session.computerName));
        list_->SetItem(row, 2, toWx(session.loginTime));
        list_->SetItemPtrData(row, static_cast<wxUIntPtr>(session.id));
        if (own && session.id == *own) list_->SetItemTextColour(row, *wxBLUE);
    }
    // wxLIST_AUTOSIZE measures the items present, so the widths are set after the rows are in.
    for (int column = 0; column < 3; ++column) list_->SetColumnWidth(column, wxLIST_AUTOSIZE);
}

std::optional<std::int64_t> KickUserDialog::selectedSession() const {
    // The search starts before the first row (-1); with wxLC_SINGLE_SEL the first hit is the only
    // one.
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) return std::nullopt;
    return static_cast<std::int64_t>(list_->GetItemData(row));
}

long KickUserDialog::rowOf(std::int64_t sessionId) const {
    for (long row = 0; row < list_->GetItemCount(); ++row)
        if (static_cast<std::int64_t>(list_->GetItemData(row)) == sessionId) return row;
    return -1;
}

void KickUserDialog::logoutSelected() {
    const std::optional<std::int64_t> selected = selectedSession();
    if (!selected) {
        errormessage(this, _I("You must select a user in the list."), _I("Error"));
    } else if (selected == userManagement_.getSessionId()) {
        // Both sides of the comparison are optionals. `selected` has a value here, so a missing
        // session id of our own does not match.
        errormessage(this, _I("It is imposible to kick yourself from the list."), _I("Error"));
    } else {
        userManagement_.kickUser(*selected);
    }
    // The list is read again after an error message too, and the selection is lost with the old
    // rows.
    fill();
}

void KickUserDialog::kickAll() {
    {
        // One second per session.
        wxBusyCursor busy;
        // The block ends the busy cursor before the list is read again.
        userManagement_.kickAllUsers();
    }
    fill();
}

}  // namespace vexa::gui

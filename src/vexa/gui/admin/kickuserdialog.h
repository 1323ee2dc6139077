// The user management dialog ("Usermanagement"): the sessions of every
// workstation in a list, this workstation's own row in blue, with commands
// to end one session ("Logout User"), every other one ("Kick All") and to
// read the list again. A workstation whose session ends closes itself.
#pragma once

#include <cstdint>
#include <optional>

#include <wx/dialog.h>

class wxButton;
class wxListCtrl;

namespace vexa::users {
class UserManagement;
}

namespace vexa::gui {

class KickUserDialog : public wxDialog {
public:
    // Builds the dialog with the list filled and its first row selected; it
    // is not shown.
    KickUserDialog(wxWindow* parent, users::UserManagement& userManagement);

    // Reads the sessions again into the list; the columns fit their contents.
    void fill();
    // The session id of the selected row; none without a selection.
    std::optional<std::int64_t> selectedSession() const;
    // The row of `sessionId`, or -1.
    long rowOf(std::int64_t sessionId) const;

    // The commands of the buttons.
    void logoutSelected();
    void kickAll();

    wxListCtrl* list() const { return list_; }

private:
    users::UserManagement& userManagement_;
    wxListCtrl* list_ = nullptr;
};

}  // namespace vexa::gui

// The privileges management: users and groups on the left, the rule sets
// of "user-privileges.xml" in the middle with a three-state check box each
// (allow, deny, not set: drawn disabled with the value it inherits), an
// overview, and the property panel of the selected user or group.
//
// What the window does is PrivilegesManagement's work; the window keeps the
// selection and the unsaved states. Groups, renames, default rules and
// memberships are stored at once; rule set states on "Ok" or when moving
// to another user or group and answering Yes. Nothing stored here changes
// the running program's checks: they are read at the next start.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include "vexa/users/privilegesmanagement.h"

class wxBitmapButton;
class wxButton;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace vexa::gui {

class PrivilegesDialog : public wxDialog {
public:
    // Builds the dialog from `management` (which must outlive it); the user
    // tree makes missing privileges users.
    PrivilegesDialog(wxWindow* parent, users::PrivilegesManagement& management);

    // Selects the user (by login name) or group (by name); false when none.
    bool selectUser(const std::string& loginName);
    bool selectGroup(const std::string& name);
    // A click on a rule set's check box: cycles its state.
    void clickRuleSet(const std::string& name);
    users::RuleState getRuleState(const std::string& name) const;
    // The image a rule set node shows: 0 checked, 1 unchecked, 2 checked
    // disabled, 3 unchecked disabled.
    int getRuleSetImage(const std::string& name) const;
    const std::optional<users::RuleOwner>& getSelection() const { return selection_; }
    bool isPrivilegesTreeShown() const;
    std::string getOverview() const;

    // The buttons' commands.
    void newGroup();
    void renameGroup();
    void removeGroup();
    void addUserToGroup();
    void removeUserFromGroup();
    void changeDefaultRule();
    void onOk();
    void onCancel();

    wxTreeCtrl* getUserTree() const { return userTree_; }
    wxTreeCtrl* getPrivilegesTree() const { return privilegesTree_; }

private:
    void fillUserTree();
    void fillPrivilegesTree();
    void onUserSelected(wxTreeEvent& event);
    void select(wxTreeItemId item);
    void showSelection();
    void loadStates();
    void drawRuleSets();
    void saveSelection();
    bool hasChanges() const;
    wxTreeItemId findUserItem(std::optional<users::RuleOwner> owner) const;
    std::optional<users::RuleOwner> ownerOf(wxTreeItemId item) const;
    void finish(int answer);

    users::PrivilegesManagement& management_;
    wxTreeCtrl* userTree_ = nullptr;
    wxTreeCtrl* privilegesTree_ = nullptr;
    wxTextCtrl* overview_ = nullptr;
    wxPanel* userPanel_ = nullptr;
    wxPanel* groupPanel_ = nullptr;
    wxTextCtrl* userName_ = nullptr;
    wxTextCtrl* userDescription_ = nullptr;
    wxTextCtrl* groupName_ = nullptr;
    wxTextCtrl* groupDescription_ = nullptr;
    wxBitmapButton* defaultRule_ = nullptr;
    wxTreeItemId usersNode_, groupsNode_;
    std::map<std::string, wxTreeItemId> ruleSetItems_;

    std::optional<users::RuleOwner> selection_;
    wxTreeItemId selectedItem_;
    std::map<std::string, users::RuleState> states_;
    std::map<std::string, users::RuleState> storedStates_;
    std::string storedDescription_;
    bool selecting_ = false;
};

// Opens the privileges management from the main window: without the
// privilege MENU_SECURITYMANAGEMENT the privileges password is asked first
// ("Enter Password"); a wrong one is refused. `description` is read from
// "user-privileges.xml"; a malformed file gives its message.
void openPrivilegesManagement(wxWindow* parent, persistence::Database& database,
                              const persistence::UserTable& users, bool allowed);

}  // namespace vexa::gui

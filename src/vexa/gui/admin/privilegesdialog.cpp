/*
 * Edits the rules, description and group membership of one user or group at a time. select()
 * stands between two selections: it offers to save pending edits, sets selectedItem_ and
 * selection_ and calls showSelection(), which loads everything shown. Clicks on rule images change
 * only states_; storedStates_ and storedDescription_ keep the last loaded or saved values, against
 * which hasChanges() compares. saveSelection() writes rules and description, while group commands
 * and the default rule reach the management at once and are not undone by Cancel.
 */
#include "vexa/gui/admin/privilegesdialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

using users::RuleOwner;
using users::RuleState;

// These are indexes into the image list, so they must follow the order in which checkBoxImages()
// adds its bitmaps. The outer loop runs over enabled and disabled, the inner one over checked and
// unchecked: the fourth bitmap, disabled and unchecked, gets index 3, which is UncheckedDisabled.
enum Image { Checked = 0, Unchecked = 1, CheckedDisabled = 2, UncheckedDisabled = 3 };

// The four check box images, drawn by the toolkit's renderer (13 by 13).
wxImageList* checkBoxImages(wxWindow* window) {
    auto* images = new wxImageList(13, 13, true);
    for (bool disabled : {false, true})
        for (int flags : {int(wxCONTROL_CHECKED), 0}) {
            wxBitmap bitmap(13, 13);
            {
                // The block destroys the device context before the bitmap is used, because a
                // bitmap still selected into a wxMemoryDC must not be read or copied elsewhere.
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(0, 0, 13, 13), flags);
            }
            // Themes draw a disabled box much like an enabled one: grey it.
            images->Add(disabled ? bitmap.ConvertToDisabled(200) : bitmap);
        }
    return images;
}

// Ties a row of the user tree to the user or group it stands for; the tree deletes it together
// with the item. The two heading rows carry none, and by that ownerOf() tells them apart.
class OwnerData : public wxTreeItemData {
public:
    explicit OwnerData(RuleOwner owner) : owner(owner) {}
    RuleOwner owner;
};

// Holds the key of the rule set and not its translated label, so that a click can be looked up in
// states_. The branch rows have no such data and do not react to clicks on them.
class RuleSetData : public wxTreeItemData {
public:
    explicit RuleSetData(std::string name) : name(std::move(name)) {}
    std::string name;
};

}  // namespace

PrivilegesDialog::PrivilegesDialog(wxWindow* parent, users::PrivilegesManagement& management)
    : wxDialog(parent, wxID_ANY, toWx(_I("Privileges management")), wxDefaultPosition, wxSize(800, 680),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      management_(management) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* usersBox = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Users")));
    userTree_ = new wxTreeCtrl(usersBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(200, 380),
                               wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    usersBox->Add(userTree_, 1, wxEXPAND | wxALL, 3);
    row->Add(usersBox, 1, wxEXPAND | wxALL, 4);

    auto* privilegesBox = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Privileges")));
    privilegesTree_ = new wxTreeCtrl(privilegesBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(280, 380),
                                     wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // AssignImageList gives the list to the tree, which deletes it. The default rule button takes
    // its bitmaps from the same list, so the tree must be set up before that button.
    privilegesTree_->AssignImageList(checkBoxImages(privilegesTree_));
    privilegesBox->Add(privilegesTree_, 1, wxEXPAND | wxALL, 3);
    row->Add(privilegesBox, 1, wxEXPAND | wxALL, 4);

    auto* overviewBox = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Overview")));
    overview_ = new wxTextCtrl(overviewBox->GetStaticBox(), wxID_ANY, "", wxDefaultPosition, wxSize(220, 380),
                               wxTE_MULTILINE | wxTE_READONLY);
    overviewBox->Add(overview_, 1, wxEXPAND | wxALL, 3);
    row->Add(overviewBox, 1, wxEXPAND | wxALL, 4);
    top->Add(row, 1, wxEXPAND);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* groupBox = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Groups")));
    // Pairs the text of each button, still to be translated, with the method it runs.
    const std::pair<const char*, void (PrivilegesDialog::*)()> commands[] = {
        {"New group", &PrivilegesDialog::newGroup},
        {"Rename group", &PrivilegesDialog::renameGroup},
        {"Remove group", &PrivilegesDialog::removeGroup},
        {"Add user to group", &PrivilegesDialog::addUserToGroup},
        {"Remove user from group", &PrivilegesDialog::removeUserFromGroup}};
    for (const auto& [label, command] : commands) {
        auto* b = new wxButton(groupBox->GetStaticBox(), wxID_ANY, toWx(_I(label)));
        // `command = command` copies the method pointer into the lambda, which outlives this
        // array; a structured binding cannot be captured by plain name before C++20.
        b->Bind(wxEVT_BUTTON, [this, command = command](wxCommandEvent&) { (this->*command)(); });
        groupBox->Add(b, 0, wxEXPAND | wxALL, 2);
    }
    lower->Add(groupBox, 0, wxEXPAND | wxALL, 4);

    auto* propertyBox = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Property")));
    wxWindow* boxWindow = propertyBox->GetStaticBox();
    // The user panel and the group panel share one box; showSelection() shows at most one of them.
    userPanel_ = new wxPanel(boxWindow);
    {
        auto* grid = new wxFlexGridSizer(2, 5, 5);
        grid->AddGrowableCol(1);
        grid->Add(new wxStaticText(userPanel_, wxID_ANY, toWx(_I("Login name"))), 0, wxALIGN_CENTER_VERTICAL);
        userName_ = new wxTextCtrl(userPanel_, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        grid->Add(userName_, 1, wxEXPAND);
        grid->Add(new wxStaticText(userPanel_, wxID_ANY, toWx(_I("Description"))), 0, wxALIGN_CENTER_VERTICAL);
        userDescription_ = new wxTextCtrl(userPanel_, wxID_ANY);
        grid->Add(userDescription_, 1, wxEXPAND);
        userPanel_->SetSizer(grid);
    }
    groupPanel_ = new wxPanel(boxWindow);
    {
        auto* grid = new wxFlexGridSizer(2, 5, 5);
        grid->AddGrowableCol(1);
        grid->Add(new wxStaticText(groupPanel_, wxID_ANY, toWx(_I("Name"))), 0, wxALIGN_CENTER_VERTICAL);
        groupName_ = new wxTextCtrl(groupPanel_, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        grid->Add(groupName_, 1, wxEXPAND);
        grid->Add(new wxStaticText(groupPanel_, wxID_ANY, toWx(_I("Description"))), 0, wxALIGN_CENTER_VERTICAL);
        groupDescription_ = new wxTextCtrl(groupPanel_, wxID_ANY);
        grid->Add(groupDescription_, 1, wxEXPAND);
        grid->Add(new wxStaticText(groupPanel_, wxID_ANY, toWx(_I("Default rule"))), 0, wxALIGN_CENTER_VERTICAL);
        // The unchecked image is only a start value; showSelection() sets the image that fits the
        // group.
        defaultRule_ = new wxBitmapButton(groupPanel_, wxID_ANY,
                                          privilegesTree_->GetImageList()->GetBitmap(Unchecked));
        defaultRule_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { changeDefaultRule(); });
        grid->Add(defaultRule_, 0);
        groupPanel_->SetSizer(grid);
    }
    propertyBox->Add(userPanel_, 0, wxEXPAND | wxALL, 3);
    propertyBox->Add(groupPanel_, 0, wxEXPAND | wxALL, 3);
    lower->Add(propertyBox, 1, wxEXPAND | wxALL, 4);
    top->Add(lower, 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, toWx(_I("Ok")));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("Cancel")));
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCancel(); });
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(cancel, 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizer(top);

    // The trees are filled before the selection event is bound, so that a selection made by the
    // toolkit while rows are added does not reach select().
    fillUserTree();
    fillPrivilegesTree();
    userTree_->Bind(wxEVT_TREE_SEL_CHANGED, &PrivilegesDialog::onUserSelected, this);
    userTree_->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [this](wxTreeEvent& event) {
        wxMenu menu;
        menu.Append(1, toWx(_I("New group")));
        const auto owner = ownerOf(event.GetItem());
        if (owner && owner->kind == RuleOwner::Group) menu.Append(2, toWx(_I("Rename group")));
        const int chosen = userTree_->GetPopupMenuSelectionFromUser(menu);
        if (chosen == 1) newGroup();
        if (chosen == 2) {
            // The clicked row need not be the selected one, but renameGroup() works on the
            // selection, so the row is selected first. This may ask about unsaved changes of the
            // former selection.
            select(event.GetItem());
            renameGroup();
        }
    });
    // A press on the image of a rule set is not passed on, so the tree does not also move its
    // selection. A press anywhere else is skipped and gets the tree's normal handling.
    privilegesTree_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        int flags = 0;
        wxTreeItemId item = privilegesTree_->HitTest(event.GetPosition(), flags);
        if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMICON))
            if (auto* data = dynamic_cast<RuleSetData*>(privilegesTree_->GetItemData(item))) {
                clickRuleSet(data->name);
                return;
            }
        event.Skip();
    });
    // Double clicks on the image are ignored.
    privilegesTree_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        int flags = 0;
        privilegesTree_->HitTest(event.GetPosition(), flags);
        if (!(flags & wxTREE_HITTEST_ONITEMICON)) event.Skip();
    });
    // The event is not skipped, so the default close handling does not run and finish() decides
    // how the dialog ends.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { onCancel(); });
    // Nothing is selected yet, so this hides the rules, the overview and both property panels.
    showSelection();
    Layout();
    CentreOnParent();
}

void PrivilegesDialog::fillUserTree() {
    userTree_->DeleteAllItems();
    wxTreeItemId root = userTree_->AddRoot("");
    usersNode_ = userTree_->AppendItem(root, toWx("Gebruikers"));
    groupsNode_ = userTree_->AppendItem(root, toWx("Groepen"));
    for (const users::PrivilegesUserEntry& u : management_.getUsers())
        userTree_->AppendItem(usersNode_, toWx(u.loginName), -1, -1, new OwnerData({RuleOwner::User, u.priviUserId}));
    for (const persistence::PriviGroupRow& g : management_.getGroups())
        userTree_->AppendItem(groupsNode_, toWx(g.name), -1, -1, new OwnerData({RuleOwner::Group, g.id}));
    userTree_->ExpandAll();
}

void PrivilegesDialog::fillPrivilegesTree() {
    privilegesTree_->DeleteAllItems();
    // Deleting the items makes the kept item ids invalid, so the map is emptied together with the
    // tree.
    ruleSetItems_.clear();
    wxTreeItemId root = privilegesTree_->AddRoot("");
    const users::PrivilegeDescription& description = management_.getDescription();
    for (const users::RuleSubtree& subtree : description.subtrees) {
        wxTreeItemId branch = privilegesTree_->AppendItem(root, toWx(_I(subtree.guiName)));
        for (const std::string& name : subtree.ruleSets) {
            // Each rule set named in a subtree must have an entry in description.ruleSets; at()
            // throws std::out_of_range for one that has none.
            const std::string& gui = description.ruleSets.at(name).guiName;
            // The item is remembered under the rule set's name so that drawRuleSets() and
            // clickRuleSet() can change its image later. The greyed image stands until a selection
            // is loaded.
            ruleSetItems_[name] =
                privilegesTree_->AppendItem(branch, toWx(_I(gui)), UncheckedDisabled, -1, new RuleSetData(name));
        }
    }
}

std::optional<RuleOwner> PrivilegesDialog::ownerOf(wxTreeItemId item) const {
    if (!item.IsOk()) return std::nullopt;
    // dynamic_cast of a null pointer gives null, so a heading row without data answers nothing,
    // just as an invalid item does.
    if (auto* data = dynamic_cast<OwnerData*>(userTree_->GetItemData(item))) return data->owner;
    return std::nullopt;
}

// Searches the users first and then the groups, comparing the whole owner and not the label. An
// empty owner matches no row, since the rows below both headings all carry one, and gives an
// invalid item.
wxTreeItemId PrivilegesDialog::findUserItem(std::optional<RuleOwner> owner) const {
    for (wxTreeItemId top : {usersNode_, groupsNode_}) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = userTree_->GetFirstChild(top, cookie); c.IsOk(); c = userTree_->GetNextChild(top, cookie))
            if (ownerOf(c) == owner) return c;
    }
    return {};
}

bool PrivilegesDialog::selectUser(const std::string& loginName) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = userTree_->GetFirstChild(usersNode_, cookie); c.IsOk();
         c = userTree_->GetNextChild(usersNode_, cookie))
        if (fromWx(userTree_->GetItemText(c)) == loginName) {
            userTree_->SelectItem(c);
            // SelectItem normally sends the selection event, which already runs select(). This
            // call then returns at once because the item is current, and does the work itself if
            // no event came.
            select(c);
            return true;
        }
    return false;
}

// Compares the labels of the group rows, so a group is found under its new name as soon as
// renameGroup() has changed the row.
bool PrivilegesDialog::selectGroup(const std::string& name) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = userTree_->GetFirstChild(groupsNode_, cookie); c.IsOk();
         c = userTree_->GetNextChild(groupsNode_, cookie))
        if (fromWx(userTree_->GetItemText(c)) == name) {
            userTree_->SelectItem(c);
            select(c);
            return true;
        }
    return false;
}

void PrivilegesDialog::onUserSelected(wxTreeEvent& event) {
    // selecting_ is true while this class itself moves the tree's selection. Without the test,
    // SelectItem() in select() or the deletion in removeGroup() would lead back into select().
    if (!selecting_) select(event.GetItem());
}

bool PrivilegesDialog::hasChanges() const {
    if (!selection_) return false;
    if (states_ != storedStates_) return true;
    // Only the field of the current kind counts; the one in the hidden panel may still hold the
    // text of an earlier selection.
    const wxTextCtrl* description = selection_->kind == RuleOwner::User ? userDescription_ : groupDescription_;
    return fromWx(description->GetValue()) != storedDescription_;
}

void PrivilegesDialog::select(wxTreeItemId item) {
    // Loading the current row again would throw away its unsaved clicks.
    if (item == selectedItem_) return;
    // This comes before the members change, because hasChanges() and saveSelection() work on the
    // old selection. After any answer but Yes the edits are dropped when showSelection() loads the
    // new owner.
    if (selection_ && hasChanges()) {
        const std::string previous = fromWx(userTree_->GetItemText(selectedItem_));
        if (questionmessage(this, format(_I("Do you want to save the changes made in '%s'?"), previous),
                            _I("Save changes")) == Button::Yes)
            saveSelection();
    }
    selectedItem_ = item;
    // A heading row gives no owner, so choosing "Gebruikers" or "Groepen" hides the editing
    // controls.
    selection_ = ownerOf(item);
    selecting_ = true;
    // When the user clicked, the tree has this item selected already. Only a call from code has to
    // bring the tree in line, and selecting_ silences the event which that raises.
    if (item.IsOk() && userTree_->GetSelection() != item) userTree_->SelectItem(item);
    selecting_ = false;
    showSelection();
}

void PrivilegesDialog::showSelection() {
    const bool any = selection_.has_value();
    // The parent of the tree is the static box around it, so the frame disappears together with
    // its content.
    privilegesTree_->GetParent()->Show(any);
    privilegesTree_->Show(any);
    overview_->Show(any);
    userPanel_->Show(any && selection_->kind == RuleOwner::User);
    groupPanel_->Show(any && selection_->kind == RuleOwner::Group);
    if (any) {
        overview_->SetValue(toWx(management_.overview(*selection_)));
        if (selection_->kind == RuleOwner::User) {
            userName_->SetValue(userTree_->GetItemText(selectedItem_));
            // The stored copy and the field get the same text, so hasChanges() starts out false
            // for the new selection.
            storedDescription_ = management_.getUserDescription(selection_->id);
            userDescription_->ChangeValue(toWx(storedDescription_));
        } else {
            // A group that is no longer found gives empty fields and an unchecked default rule.
            auto group = management_.getGroup(selection_->id);
            groupName_->SetValue(toWx(group ? group->name : ""));
            storedDescription_ = group ? group->description : "";
            groupDescription_->ChangeValue(toWx(storedDescription_));
            // The value 1 stands for allow; any other value is drawn unchecked.
            const bool allow = group && group->defaultRule == 1;
            defaultRule_->SetBitmap(privilegesTree_->GetImageList()->GetBitmap(allow ? Checked : Unchecked));
        }
        loadStates();
        privilegesTree_->ExpandAll();
    }
    // Showing and hiding panels changes the room the sizers give out, so the layout is done again.
    Layout();
}

// Needs a selection, since selection_ is used without a test; showSelection() calls it only when
// there is one. The second map is the reference for finding unsaved clicks.
void PrivilegesDialog::loadStates() {
    states_ = management_.loadStates(*selection_);
    storedStates_ = states_;
    drawRuleSets();
}

// Draws from states_ without loading anything, so clicks not yet saved stay visible.
void PrivilegesDialog::drawRuleSets() {
    for (const auto& [name, item] : ruleSetItems_) privilegesTree_->SetItemImage(item, getRuleSetImage(name));
}

// A rule set on the owner itself gets an enabled image; a rule that is not set shows in grey what
// the owner inherits. With Deny the answer is Unchecked (1) whatever is inherited, while NotSet
// with an inherited value of true gives CheckedDisabled (2).
int PrivilegesDialog::getRuleSetImage(const std::string& name) const {
    switch (getRuleState(name)) {
    case RuleState::Allow: return Checked;
    case RuleState::Deny: return Unchecked;
    case RuleState::NotSet: break;
    }
    if (!selection_) return UncheckedDisabled;
    return management_.inheritedValue(*selection_, name) ? CheckedDisabled : UncheckedDisabled;
}

users::RuleState PrivilegesDialog::getRuleState(const std::string& name) const {
    auto found = states_.find(name);
    // A name missing from the map means the same as NotSet, so loaded states need not list every
    // rule set.
    return found == states_.end() ? RuleState::NotSet : found->second;
}

void PrivilegesDialog::clickRuleSet(const std::string& name) {
    // An unknown name is ignored; otherwise states_ would gain a key that no row shows, and at()
    // below would throw.
    if (!selection_ || !ruleSetItems_.count(name)) return;
    // Moves the rule one step on in memory only. Starting from getRuleState() lets a rule without
    // an entry begin at NotSet.
    states_[name] = users::nextRuleState(getRuleState(name));
    privilegesTree_->SetItemImage(ruleSetItems_.at(name), getRuleSetImage(name));
}

bool PrivilegesDialog::isPrivilegesTreeShown() const { return privilegesTree_->IsShown(); }

std::string PrivilegesDialog::getOverview() const { return fromWx(overview_->GetValue()); }

void PrivilegesDialog::saveSelection() {
    if (!selection_) return;
    try {
        const wxTextCtrl* description = selection_->kind == RuleOwner::User ? userDescription_ : groupDescription_;
        management_.saveDescription(*selection_, fromWx(description->GetValue()));
        management_.saveStates(*selection_, states_);
        // The stored copies follow only after both calls have returned. After an exception they
        // keep their old values, so hasChanges() goes on comparing with those.
        storedStates_ = states_;
        storedDescription_ = fromWx(description->GetValue());
    } catch (const std::exception& e) {
        debug("Saving the privileges failed:", e.what());
        errormessage(this, e.what(), _I("Error"));
    }
}

// ---- groups -------------------------------------------------------------------------

void PrivilegesDialog::newGroup() {
    auto [button, name] = askstring(this, _I("Enter a name for the new group"), _I("Enter a name for the new group"),
                                    _I("New group"));
    if (button != Button::Ok || !name || name->empty()) return;
    std::int64_t id = 0;
    // addGroup() answers a message when it refuses the name, and otherwise fills `id`, which the
    // new row needs as its owner.
    if (auto refused = management_.addGroup(*name, &id)) {
        errormessage(this, *refused, _I("Group already exists"));
        return;
    }
    // One row is appended instead of filling the tree again, which would delete the items and make
    // selectedItem_ invalid.
    userTree_->AppendItem(groupsNode_, toWx(*name), -1, -1, new OwnerData({RuleOwner::Group, id}));
    userTree_->Expand(groupsNode_);
}

void PrivilegesDialog::renameGroup() {
    // The button can be pressed with any selection, so a user or no selection is quietly ignored.
    if (!selection_ || selection_->kind != RuleOwner::Group) return;
    const std::string current = fromWx(userTree_->GetItemText(selectedItem_));
    auto [button, name] =
        askstring(this, _I("Please enter a new group name"), _I("Please enter a new group name"), current);
    if (button != Button::Ok || !name || name->empty()) return;
    if (auto refused = management_.renameGroup(selection_->id, *name)) {
        errormessage(this, *refused, _I("Group already exists"));
        return;
    }
    // The label is also the name used in later questions and by selectGroup(), so it must change
    // together with the field.
    userTree_->SetItemText(selectedItem_, toWx(*name));
    groupName_->SetValue(toWx(*name));
    // Only the overview text is renewed; showSelection() would load the rules again and lose
    // unsaved clicks.
    overview_->SetValue(toWx(management_.overview(*selection_)));
}

void PrivilegesDialog::removeGroup() {
    if (!selection_ || selection_->kind != RuleOwner::Group) return;
    const std::string name = fromWx(userTree_->GetItemText(selectedItem_));
    if (questionmessage(this, format(_I("You are about to remove group '%s' permanently.\n\nDo you want to continue?"), name),
                        _I("Remove group")) != Button::Yes)
        return;
    management_.removeGroup(selection_->id);
    // The item is kept in a local because selectedItem_ is cleared before the row goes. With
    // selection_ empty no question about saving the removed group can follow, and selecting_ holds
    // back events the tree sends when the deletion moves its selection.
    const wxTreeItemId gone = selectedItem_;
    selection_.reset();
    selectedItem_ = {};
    selecting_ = true;
    userTree_->Delete(gone);
    userTree_->UnselectAll();
    selecting_ = false;
    showSelection();
}

void PrivilegesDialog::changeDefaultRule() {
    if (!selection_ || selection_->kind != RuleOwner::Group) return;
    if (questionmessage(this, _I("Are you sure you want to change the default rule?"), _I("Default rule change")) !=
        Button::Yes)
        return;
    // Only the rules are asked about, because showSelection() below loads them again; an edited
    // description is carried over separately. Cancel leaves the default rule as it was, and No
    // lets the clicks go.
    if (states_ != storedStates_) {
        const Button save = questionmessageWithCancel(
            this,
            _I("You made changes in the privileges rule. These changes wil be lost if you dont save them first. Do "
               "want to save them first?"),
            _I("Default rule change"));
        if (save == Button::Cancel) return;
        if (save == Button::Yes) saveSelection();
    }
    auto group = management_.getGroup(selection_->id);
    if (!group) return;
    // Turns the rule around: a stored 1 passes false, and any other value passes true.
    management_.setGroupDefaultRule(selection_->id, group->defaultRule != 1);
    // The text is taken before showSelection() overwrites the field and put back afterwards.
    // storedDescription_ then holds the saved text, so an edited description still counts as a
    // change.
    const std::string description = fromWx(groupDescription_->GetValue());
    showSelection();
    groupDescription_->ChangeValue(toWx(description));
}

// Works from either side: with a user selected it asks for a group, with a group selected for a
// user. Both branches end in the same pair of ids for one call.
void PrivilegesDialog::addUserToGroup() {
    if (!selection_) return;
    std::int64_t user = 0, group = 0;
    if (selection_->kind == RuleOwner::User) {
        const auto groups = management_.getGroups();
        if (groups.empty()) return;
        std::vector<std::string> names;
        for (const auto& g : groups) names.push_back(g.name);
        const ListAnswer answer = listmessage(this, _I("Choose a group to add the user to"), _I("Add group"), names);
        if (answer.button != Button::Ok || answer.index < 0) return;
        user = selection_->id;
        // The names were listed in the order of `groups`, so the chosen index fits both. The
        // choice goes by position, not by name.
        group = groups.at(answer.index).id;
    } else {
        const auto users = management_.getUsers();
        if (users.empty()) return;
        std::vector<std::string> names;
        for (const auto& u : users) names.push_back(u.loginName);
        const ListAnswer answer = listmessage(this, _I("Choose a user to add to the group"), _I("Add user"), names);
        if (answer.button != Button::Ok || answer.index < 0) return;
        user = users.at(answer.index).priviUserId;
        group = selection_->id;
    }
    if (auto refused = management_.addUserToGroup(user, group)) {
        errormessage(this, *refused, _I("Error adding user"));
        return;
    }
    // Membership can change what is inherited, so the overview and the images are renewed. states_
    // is not loaded again, which keeps unsaved clicks.
    overview_->SetValue(toWx(management_.overview(*selection_)));
    drawRuleSets();
}

// The mirror image of addUserToGroup(), except that the list offers only existing memberships: the
// groups of the selected user or the members of the selected group. With none there is nothing to
// choose and no dialog appears.
void PrivilegesDialog::removeUserFromGroup() {
    if (!selection_) return;
    if (selection_->kind == RuleOwner::User) {
        const auto groups = management_.getGroupsOfUser(selection_->id);
        if (groups.empty()) return;
        std::vector<std::string> names;
        for (const auto& g : groups) names.push_back(g.name);
        const ListAnswer answer =
            listmessage(this, _I("Choose a group to remove this user from"), _I("Remove group"), names);
        if (answer.button != Button::Ok || answer.index < 0) return;
        management_.removeUserFromGroup(selection_->id, groups.at(answer.index).id);
    } else {
        const auto members = management_.getMembers(selection_->id);
        if (members.empty()) return;
        std::vector<std::string> names;
        for (const auto& m : members) names.push_back(m.loginName);
        const ListAnswer answer =
            listmessage(this, _I("Choose a user to remove from this group"), _I("Remove user"), names);
        if (answer.button != Button::Ok || answer.index < 0) return;
        management_.removeUserFromGroup(members.at(answer.index).id, selection_->id);
    }
    overview_->SetValue(toWx(management_.overview(*selection_)));
    drawRuleSets();
}

// ---- closing ------------------------------------------------------------------------

void PrivilegesDialog::finish(int answer) {
    // EndModal may be called only while ShowModal() runs. A dialog shown in another way keeps
    // existing, hidden, with the answer as its return code.
    if (IsModal()) {
        EndModal(answer);
    } else {
        SetReturnCode(answer);
        Hide();
    }
}

void PrivilegesDialog::onOk() {
    // One save is enough, because select() has already settled the edits of earlier selections.
    saveSelection();
    finish(wxID_OK);
}

// Drops the edits of the current selection without asking; what was saved when moving between rows
// stays saved.
void PrivilegesDialog::onCancel() { finish(wxID_CANCEL); }

// ---- entering -----------------------------------------------------------------------

void openPrivilegesManagement(wxWindow* parent, persistence::Database& database, const persistence::UserTable& users,
                              bool allowed) {
    // Callers without the permission can still enter with the password. Cancelling the prompt
    // returns silently, while a wrong password gets a message.
    if (!allowed) {
        TextPromptRequest request{"enterpassword", _I("Password"), _I("Enter Password"), "", parent};
        const TextAnswer answer = dialogSeam().askText(request);
        if (answer.button != Button::Ok || !answer.text) return;
        if (!users::privilegesPasswordMatches(database, *answer.text)) {
            errormessage(parent, _I("You dont have permission to enter the security management"),
                         _I("Permission denied"));
            return;
        }
    }
    users::PrivilegeDescription description;
    try {
        // The description is read at each opening, so a changed file counts from the next one. It
        // supplies the rows of the rule tree, so the dialog is not opened without it.
        description = users::readPrivilegeDescription(getXmlfilePath("user-privileges.xml"));
    } catch (const std::exception& e) {
        debug("Reading user-privileges.xml failed:", e.what());
        errormessage(parent, e.what(), _I("Error"));
        return;
    }
    // The dialog keeps a reference to `management`, so it is declared after it and destroyed
    // before it.
    users::PrivilegesManagement management(database, users, description);
    PrivilegesDialog dialog(parent, management);
    dialog.ShowModal();
}

}  // namespace vexa::gui

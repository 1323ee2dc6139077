/*
 * Shows the tree description as a native tree and lets the rest of the program address its items
 * by view URL. The URL is held in each item's data, and the lookups walk the tree itself, so there
 * is no separate index to keep in step. Items refer to their pictures by number, which works
 * because the image list is built in the order of the description's icon names. The panel puts
 * this tree under a tool bar with the two history tools.
 */
#include "vexa/gui/shell/treeview.h"

#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The view URL a node selects.
class NodeUrl : public wxTreeItemData {
public:
    // An item that selects nothing carries no NodeUrl at all, which keeps it distinct from one
    // with an empty URL.
    explicit NodeUrl(std::string url) : url(std::move(url)) {}
    std::string url;
};

}  // namespace

TreeView::TreeView(wxWindow* parent, const TreeDescription& description)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_NONE) {
    auto* images = new wxImageList(16, 16, true);
    // One bitmap is added per name, in order, so imageIndex() can serve directly as the image
    // number.
    for (const std::string& name : description.imageNames) images->Add(getIconBitmap(name, 16, 16));
    // The tree control takes ownership of the list and deletes it, unlike with SetImageList.
    AssignImageList(images);
    collectionImage_ = description.imageIndex("collection");

    const wxTreeItemId root = AddRoot(toWx(_I("Tessivo Desk")), description.imageIndex("world"));
    addNodes(root, description.nodes, description);
    // Passing false counts the direct children only; a root without children is not expanded.
    if (GetChildrenCount(root, false) > 0) Expand(root);
}

// Appends each item before its children, since they need its id as their parent. The same image
// serves the normal and the selected state.
void TreeView::addNodes(const wxTreeItemId& parent, const std::vector<TreeNodeDescription>& nodes,
                        const TreeDescription& description) {
    for (const TreeNodeDescription& node : nodes) {
        // The tree control owns the item data and deletes it together with the item.
        wxTreeItemData* data = node.url ? new NodeUrl(*node.url) : nullptr;
        const int image = description.imageIndex(node.icon);
        const wxTreeItemId item = AppendItem(parent, toWx(_I(node.label)), image, image, data);
        if (node.bold) SetItemBold(item, true);
        addNodes(item, node.children, description);
    }
}

// The name goes in untranslated because it is user data, unlike the labels of the description.
// Duplicates are not checked: a second node with the same URL would be hidden from the lookups by
// the first.
wxTreeItemId TreeView::addCollectionNode(const std::string& name, const std::string& url,
                                         const std::string& parentUrl) {
    const wxTreeItemId root = GetRootItem();
    const wxTreeItemId parent = findByUrl(root, parentUrl);
    if (!parent.IsOk()) return {};
    return AppendItem(parent, toWx(name), collectionImage_, collectionImage_, new NodeUrl(url));
}

// Tests the item itself before its children, so of two items with the same URL the one met first
// wins. Items without data are passed over but their children are still searched. Each level has
// its own cookie, as the enumeration of one parent must not disturb another's.
wxTreeItemId TreeView::findByUrl(const wxTreeItemId& from, const std::string& url) const {
    if (!from.IsOk()) return {};
    if (auto* data = dynamic_cast<NodeUrl*>(GetItemData(from)); data && data->url == url) return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(from, cookie); child.IsOk(); child = GetNextChild(from, cookie)) {
        const wxTreeItemId found = findByUrl(child, url);
        if (found.IsOk()) return found;
    }
    return {};
}

// The root is also the answer for an unknown URL, so a caller that must tell the two apart needs
// nodeExistsWithUrl().
wxTreeItemId TreeView::getNodeByUrl(const std::string& url) const {
    const wxTreeItemId found = findByUrl(GetRootItem(), url);
    return found.IsOk() ? found : GetRootItem();
}

bool TreeView::nodeExistsWithUrl(const std::string& url) const { return findByUrl(GetRootItem(), url).IsOk(); }

std::string TreeView::getUrlByNode(const wxTreeItemId& node) const {
    if (!node.IsOk()) return {};
    auto* data = dynamic_cast<NodeUrl*>(GetItemData(node));
    return data ? data->url : std::string();
}

bool TreeView::removeNodeByUrl(const std::string& url) {
    const wxTreeItemId node = findByUrl(GetRootItem(), url);
    if (!node.IsOk()) return false;
    // Deletes everything below the node as well.
    Delete(node);
    return true;
}

void TreeView::renameNode(const std::string& oldUrl, const std::string& newUrl, const std::string& newLabel) {
    const wxTreeItemId node = findByUrl(GetRootItem(), oldUrl);
    if (!node.IsOk()) return;
    SetItemData(node, new NodeUrl(newUrl));
    SetItemText(node, toWx(newLabel));
}

void TreeView::setBold(const std::string& url, bool bold) {
    const wxTreeItemId node = findByUrl(GetRootItem(), url);
    if (node.IsOk()) SetItemBold(node, bold);
}

void TreeView::setBackgroundColor(const std::string& url, const wxColour& colour) {
    const wxTreeItemId node = findByUrl(GetRootItem(), url);
    if (node.IsOk()) SetItemBackgroundColour(node, colour);
}

void TreeView::selectQuietly(const wxTreeItemId& node) {
    // Selecting the current node again would change nothing, so it returns before touching the
    // flag or the scroll position.
    if (!node.IsOk() || GetSelection() == node) return;
    // SelectItem sends its selection events before it returns, so the flag must be up beforehand
    // for a handler to see it through isSelectingQuietly().
    quiet_ = true;
    SelectItem(node);
    EnsureVisible(node);
    quiet_ = false;
}

TreePanel::TreePanel(wxWindow* parent, const TreeDescription& description) : wxPanel(parent, wxID_ANY) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    toolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
    toolBar_->SetToolBitmapSize(wxSize(16, 16));
    toolBar_->AddTool(ID_HISTORY_BACK, toWx(_I("Back")), getIconBitmap("back", 16, 16), toWx(_I("Back")));
    toolBar_->AddTool(ID_HISTORY_FORWARD, toWx(_I("Forward")), getIconBitmap("forward", 16, 16),
                      toWx(_I("Forward")));
    // The tools appear only once Realize() has run, so it follows the last AddTool.
    toolBar_->Realize();
    sizer->Add(toolBar_, 0, wxEXPAND);
    tree_ = new TreeView(this, description);
    // Proportion 1 gives the tree all height the tool bar leaves.
    sizer->Add(tree_, 1, wxEXPAND);
    SetSizer(sizer);
    // Both tools start disabled, until the owner reports a history.
    setHistoryState(false, false);
}

void TreePanel::setHistoryState(bool canGoBack, bool canGoForward) {
    toolBar_->EnableTool(ID_HISTORY_BACK, canGoBack);
    toolBar_->EnableTool(ID_HISTORY_FORWARD, canGoForward);
}

}  // namespace vexa::gui

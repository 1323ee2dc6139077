// The tree pane of the main window: the nodes of "treeview.xml" under a root
// node, each carrying the view URL it selects (or none), plus one node per
// saved collection under its table's node. TreePanel holds the tree below
// the history tool bar (Back and Forward).
#pragma once

#include <functional>
#include <string>

#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include "vexa/gui/shell/treedescription.h"

class wxToolBar;

namespace vexa::gui {

class TreeView : public wxTreeCtrl {
public:
    TreeView(wxWindow* parent, const TreeDescription& description);

    // Appends a node with the "collection" icon under the node of
    // `parentUrl`; an invalid item when no node has that URL.
    wxTreeItemId addCollectionNode(const std::string& name, const std::string& url, const std::string& parentUrl);
    // The first node (depth first from the root) whose URL is `url`, or the
    // root node when none is.
    wxTreeItemId getNodeByUrl(const std::string& url) const;
    bool nodeExistsWithUrl(const std::string& url) const;
    // The node's URL; empty for a node that selects nothing.
    std::string getUrlByNode(const wxTreeItemId& node) const;
    // True when a node was removed.
    bool removeNodeByUrl(const std::string& url);
    void renameNode(const std::string& oldUrl, const std::string& newUrl, const std::string& newLabel);
    void setBold(const std::string& url, bool bold);
    void setBackgroundColor(const std::string& url, const wxColour& colour);

    // Selects a node without telling the main window (no history entry).
    void selectQuietly(const wxTreeItemId& node);
    bool isSelectingQuietly() const { return quiet_; }

private:
    wxTreeItemId findByUrl(const wxTreeItemId& from, const std::string& url) const;
    void addNodes(const wxTreeItemId& parent, const std::vector<TreeNodeDescription>& nodes,
                  const TreeDescription& description);

    bool quiet_ = false;
    int collectionImage_ = 1;
};

class TreePanel : public wxPanel {
public:
    TreePanel(wxWindow* parent, const TreeDescription& description);

    TreeView* getTreeView() const { return tree_; }
    wxToolBar* getHistoryToolBar() const { return toolBar_; }
    // Enables or disables the history tools.
    void setHistoryState(bool canGoBack, bool canGoForward);

private:
    TreeView* tree_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
};

}  // namespace vexa::gui

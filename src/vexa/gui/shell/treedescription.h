// The description of the main window's tree pane, "treeview.xml": the root
// names the default icon, every element below it (at any depth, element
// names free) is one node with a label, an optional view URL and icon, bold
// and visibility. Nodes that are not visible are left out with everything
// below them when the file is read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vexa::gui {

struct TreeNodeDescription {
    std::string label;               // as written; the tree translates it
    std::optional<std::string> url;  // none: the node selects nothing
    std::string icon;                // the node's own icon or the default icon
    bool bold = false;
    std::vector<TreeNodeDescription> children;
};

struct TreeDescription {
    std::string defaultIcon;
    std::vector<TreeNodeDescription> nodes;  // visible top-level nodes
    // The icons of the tree's image list in order: "world", "collection",
    // the default icon, then every further icon of the visible nodes, depth
    // first, each once.
    std::vector<std::string> imageNames;
    // The position of `icon` in imageNames.
    int imageIndex(const std::string& icon) const;
};

// Reads a tree description from an element. DescriptionError naming `source`
// and the element for a missing "defaulticon" or "label", or a "visible"
// that is neither "True" nor "False".
TreeDescription readTreeDescription(pugi::xml_node root, const std::string& source);
// Reads "treeview.xml" (or another file); DescriptionError when the file
// cannot be read.
TreeDescription readTreeDescriptionFile(const std::filesystem::path& path);

}  // namespace vexa::gui

/*
 * Turns an XML element tree into nested node descriptions and collects the icon names they use.
 * Reading is one depth-first walk that fills the nodes and the icon list together, so an icon's
 * position in the list is fixed when it is first met. Invalid input ends the walk with an
 * exception that names the source and the element, and no partial tree is returned.
 */
#include "vexa/gui/shell/treedescription.h"

#include <algorithm>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/core/xmlfile.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

[[noreturn]] void fail(const std::string& source, pugi::xml_node node, const std::string& what) {
    throw DescriptionError(format(_I("%s, element %s: %s"), source, xmlElementPath(node), what));
}

// A missing attribute counts as visible. The comparison is exact, so "true" is an error here,
// while "bold" is read in any letter case and every other text just means not bold.
bool isVisible(pugi::xml_node node, const std::string& source) {
    pugi::xml_attribute visible = node.attribute("visible");
    if (!visible) return true;
    const std::string text = visible.value();
    if (text == "True") return true;
    if (text == "False") return false;
    fail(source, node, format(_I("the attribute %s must be True or False"), "visible"));
}

// Appends only unknown names and never reorders, so indexes already given out stay valid.
void addImageName(TreeDescription& tree, const std::string& icon) {
    if (std::find(tree.imageNames.begin(), tree.imageNames.end(), icon) == tree.imageNames.end())
        tree.imageNames.push_back(icon);
}

void readChildren(pugi::xml_node parent, const std::string& source, TreeDescription& tree,
                  std::vector<TreeNodeDescription>& into) {
    for (pugi::xml_node element : parent.children()) {
        if (element.type() != pugi::node_element) continue;
        // Runs before the label check, so a hidden element may lack a label, and nothing below it
        // is read or checked.
        if (!isVisible(element, source)) continue;
        pugi::xml_attribute label = element.attribute("label");
        if (!label) fail(source, element, format(_I("the attribute %s is missing"), "label"));
        TreeNodeDescription node;
        node.label = label.value();
        if (pugi::xml_attribute url = element.attribute("url")) node.url = url.value();
        pugi::xml_attribute icon = element.attribute("icon");
        // Only a missing attribute gives the default icon; icon="" is kept as an empty name.
        node.icon = icon ? icon.value() : tree.defaultIcon;
        node.bold = asciiLower(element.attribute("bold").value()) == "true";
        // Comes before the recursion so that a node's icon is listed ahead of its children's
        // icons.
        addImageName(tree, node.icon);
        readChildren(element, source, tree, node.children);
        into.push_back(std::move(node));
    }
}

}  // namespace

// With the default icon "table", the list begins "world", "collection", "table", so "table" gives
// 2. An unknown name gives -1.
int TreeDescription::imageIndex(const std::string& icon) const {
    auto found = std::find(imageNames.begin(), imageNames.end(), icon);
    return found == imageNames.end() ? -1 : static_cast<int>(found - imageNames.begin());
}

TreeDescription readTreeDescription(pugi::xml_node root, const std::string& source) {
    TreeDescription tree;
    pugi::xml_attribute defaultIcon = root.attribute("defaulticon");
    if (!defaultIcon) fail(source, root, format(_I("the attribute %s is missing"), "defaulticon"));
    tree.defaultIcon = defaultIcon.value();
    tree.imageNames = {"world", "collection"};
    addImageName(tree, tree.defaultIcon);
    readChildren(root, source, tree, tree.nodes);
    return tree;
}

TreeDescription readTreeDescriptionFile(const std::filesystem::path& path) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(), parsed.description()));
    return readTreeDescription(document.document_element(), path.string());
}

}  // namespace vexa::gui

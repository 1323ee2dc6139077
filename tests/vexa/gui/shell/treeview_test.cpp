// The tree pane read from its description: visibility, URLs, the image list.
#include <gtest/gtest.h>

#include <memory>

#include <wx/frame.h>

#include "vexa/core/errors.h"
#include "vexa/gui/shell/treedescription.h"
#include "vexa/gui/shell/treeview.h"

namespace tessivo::test {
namespace {

// Turns small XML trees into descriptions and checks them twice: as plain data, and through a tree
// control built from one. describe() feeds both, and its result has to stand on its own because
// the parsed document is destroyed on return. kTree serves the first and the last test, so a
// change to it shifts the expectations of both. The control test adds, renames and removes one
// node in that order, each step using the URL the step before left behind.
vexa::gui::TreeDescription describe(const char* xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    return vexa::gui::readTreeDescription(doc.document_element(), "treeview.xml");
}

// The flags are written TRUE and False, so the reader has to accept these spellings. The icon
// "order" occurs only below the invisible node.
const char* kTree = R"(<tree defaulticon="map">
  <relations label="Relations" bold="TRUE">
    <n label="Persons" url="database/Persoon" icon="persoon"/>
    <hidden label="Secret" url="database/Geheim" visible="False">
      <n label="Below secret" url="database/Onder" icon="order"/>
    </hidden>
  </relations>
  <n label="Notes" url="database/Notitie" icon="note"/>
</tree>)";

TEST(TreeDescription, InvisibleNodeHidesItsSubtreeAndItsIcons) {
    vexa::gui::TreeDescription tree = describe(kTree);
    ASSERT_EQ(tree.nodes.size(), 2u);
    EXPECT_TRUE(tree.nodes[0].bold);
    EXPECT_FALSE(tree.nodes[0].url);
    EXPECT_EQ(tree.nodes[0].icon, "map");
    ASSERT_EQ(tree.nodes[0].children.size(), 1u);
    EXPECT_EQ(tree.nodes[0].children[0].url, "database/Persoon");
    // world and collection come first although the XML names neither, then the default icon, then
    // persoon and note in document order.
    EXPECT_EQ(tree.imageNames, (std::vector<std::string>{"world", "collection", "map", "persoon", "note"}));
}

TEST(TreeDescription, MalformedDescriptionsNameTheElement) {
    struct Case {
        const char* xml;
        const char* expected;
    } cases[] = {
        {R"(<tree><n label="A"/></tree>)", "defaulticon"},
        {R"(<tree defaulticon="map"><group label="G"><n url="database/X"/></group></tree>)", "tree/group/n"},
        {R"(<tree defaulticon="map"><n label="A" visible="no"/></tree>)", "visible"},
    };
    for (const Case& c : cases) {
        try {
            describe(c.xml);
            ADD_FAILURE() << c.xml;
        } catch (const vexa::DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("treeview.xml"), std::string::npos) << e.what();
        }
    }
}

TEST(TreeView, FindsNodesByUrlAndFallsBackOnTheRoot) {
    auto* window = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new vexa::gui::TreeView(window, describe(kTree));
    EXPECT_TRUE(tree->nodeExistsWithUrl("database/Persoon"));
    EXPECT_FALSE(tree->nodeExistsWithUrl("database/Geheim"));
    EXPECT_FALSE(tree->nodeExistsWithUrl("database/Onder"));
    // An unknown URL yields the root, so the result alone does not tell whether the URL exists;
    // nodeExistsWithUrl() does.
    EXPECT_EQ(tree->getNodeByUrl("database/Nergens"), tree->GetRootItem());
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));

    // The parent has to be in the tree already: an unknown parent URL gives an invalid item, not a
    // node under the root.
    EXPECT_FALSE(tree->addCollectionNode("X", "database/Nergens/X", "database/Nergens").IsOk());
    const wxTreeItemId node = tree->addCollectionNode("Klanten", "database/Persoon/Klanten", "database/Persoon");
    ASSERT_TRUE(node.IsOk());
    EXPECT_EQ(tree->GetItemParent(node), tree->getNodeByUrl("database/Persoon"));
    // Renaming keeps the tree item, so node stays valid and answers with the new URL and text.
    tree->renameNode("database/Persoon/Klanten", "database/Persoon/Vast", "Vast");
    EXPECT_EQ(tree->getUrlByNode(node), "database/Persoon/Vast");
    EXPECT_EQ(tree->GetItemText(node), "Vast");
    EXPECT_TRUE(tree->removeNodeByUrl("database/Persoon/Vast"));
    EXPECT_FALSE(tree->nodeExistsWithUrl("database/Persoon/Vast"));
    // A node without a URL carries none.
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->getUrlByNode(tree->GetFirstChild(tree->GetRootItem(), cookie)), "");
    window->Destroy();
}

}  // namespace
}  // namespace tessivo::test

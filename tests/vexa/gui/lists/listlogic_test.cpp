// The window-free parts of the lists: the customisation dialog's moves, page
// arithmetic, header sort toggling and the configuration element.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "vexa/gui/lists/listcolumns.h"
#include "vexa/gui/lists/listconfiguration.h"
#include "vexa/gui/lists/listpaging.h"
#include "vexa/gui/lists/listviewchoice.h"

using namespace vexa::gui;

namespace {

// Checks the list rules that need no window, as plain values in and plain values out. The column
// choice moves names between an available and a shown list, and each move returns the row to
// select next, or -1 when there is none. Paging and header clicks are functions of the current
// state alone. List settings go to XML and back, and are then fitted to the columns that still
// exist. The choice built here has five fixed columns and labels in angle brackets, so a label
// can't be mistaken for a name.
ListViewChoice choiceOf(std::vector<std::string> shown, UserColumnNames user = {}) {
    return ListViewChoice({"a", "b", "c", "d", "rel.x"}, std::move(shown), std::move(user),
                          [](const std::string& c) { return "<" + c + ">"; });
}

}  // namespace

TEST(ListViewChoice, LeftListKeepsTheCollectionOrderWhateverWasRemovedWhen) {
    ListViewChoice choice = choiceOf({"d", "a"});
    EXPECT_EQ(choice.getAvailable(), (std::vector<std::string>{"b", "c", "rel.x"}));
    EXPECT_EQ(choice.remove(0), 0);  // "d" leaves; "a" moves into its place
    // Removes "a", the last shown column; -1 says that no row is left to select.
    EXPECT_EQ(choice.remove(0), -1);
    EXPECT_EQ(choice.getAvailable(), (std::vector<std::string>{"a", "b", "c", "d", "rel.x"}));
}

TEST(ListViewChoice, AddAppendsAndKeepsTheSelectionInPlaceLimitedToTheEnd) {
    ListViewChoice choice = choiceOf({"a"});
    // Left: b c d rel.x
    EXPECT_EQ(choice.add(1), 1);  // c moves; d now at 1
    EXPECT_EQ(choice.add(2), 1);  // rel.x was last: selection goes to the new last
    EXPECT_EQ(choice.getShown(), (std::vector<std::string>{"a", "c", "rel.x"}));
    // Only b and d are still available, so index 7 is out of range: the call returns -1 and moves
    // nothing.
    EXPECT_EQ(choice.add(7), -1);
    EXPECT_EQ(choice.getShown().size(), 3u);
}

TEST(ListViewChoice, UpAndDownStopAtTheEnds) {
    ListViewChoice choice = choiceOf({"a", "b", "c"});
    EXPECT_EQ(choice.up(0), 0);
    EXPECT_EQ(choice.down(2), 2);
    EXPECT_EQ(choice.down(0), 1);
    EXPECT_EQ(choice.getShown(), (std::vector<std::string>{"b", "a", "c"}));
    // Moves c above a in b, a, c, giving b, c, a; the returned 1 is the new row of c, so the
    // selection travels with the column.
    EXPECT_EQ(choice.up(2), 1);
    EXPECT_EQ(choice.getShown(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(ListViewChoice, RenamedColumnsShowTheTextAndTheDisplayNameInBrackets) {
    ListViewChoice choice = choiceOf({"a", "b"}, {{"b", "Bee"}});
    // An empty name is a real name, not a reset: it is stored, and the label keeps the two spaces
    // and the bracketed display name.
    choice.rename(0, "");
    EXPECT_EQ(choice.shownLabels(), (std::vector<std::string>{"  [<a>]", "Bee  [<b>]"}));
    EXPECT_EQ(choice.getUserColumnNames().at("a"), "");
    EXPECT_EQ(choice.availableLabels().front(), "<c>");
}

TEST(ListPaging, RowsToSelect) {
    // Next goes to the bottom visible row, or a full page further when already there, limited to
    // the last row. With 10 rows per page and 100 in all, 9 becomes 19, while 95 with top 90
    // becomes 99. Previous mirrors this at the top row and is limited to 0, so 3 with top 3 gives
    // 0.
    struct Case {
        long selected, top, perPage, count, next, prev;
    } cases[] = {
        // selected above the bottom visible row: the bottom row; at it: one page on
        {0, 0, 10, 100, 9, 0},
        {-1, 0, 10, 100, 9, 0},
        {9, 0, 10, 100, 19, 0},
        {95, 90, 10, 100, 99, 90},  // bottom row is the last row
        {99, 90, 10, 100, 99, 90},
        {5, 0, 10, 7, 6, 0},  // fewer rows than a page
        {25, 20, 10, 100, 29, 20},
        {20, 20, 10, 100, 29, 10},  // at the top row: one page back
        {3, 3, 10, 100, 12, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextPageRow(c.selected, c.top, c.perPage, c.count), c.next)
            << "next from " << c.selected << " top " << c.top;
        EXPECT_EQ(prevPageRow(c.selected, c.top, c.perPage), c.prev) << "prev from " << c.selected << " top " << c.top;
    }
}

TEST(HeaderClick, FlipsOnlyTheAscendingSortColumn) {
    // The arguments are the sort column, its direction and the clicked column; the result is the
    // new pair of column and direction.
    EXPECT_EQ(sortAfterHeaderClick("a", true, "a"), std::make_pair(std::string("a"), false));
    EXPECT_EQ(sortAfterHeaderClick("a", false, "a"), std::make_pair(std::string("a"), true));
    EXPECT_EQ(sortAfterHeaderClick("a", false, "b"), std::make_pair(std::string("b"), true));
    EXPECT_EQ(sortAfterHeaderClick("a", true, "b"), std::make_pair(std::string("b"), true));
    // Image 0 marks ascending, 1 descending, and -1 means no image because another column is the
    // sort column.
    EXPECT_EQ(sortImage("a", "a", true), 0);
    EXPECT_EQ(sortImage("a", "a", false), 1);
    EXPECT_EQ(sortImage("b", "a", true), -1);
}

TEST(ListConfiguration, WritesAndReadsBackTheSameSettings) {
    // The two columns differ in their user text: nullopt means none was given, while an empty
    // string is a deliberate blank header. The round trip must keep them apart.
    ListConfiguration written{"id_land.landnaam", false,
                              {{"achternaam", 120, std::nullopt}, {"id_land.landnaam", 80, std::string("")}}};
    pugi::xml_document doc;
    pugi::xml_node element = writeListConfiguration(doc.append_child("view"), "listview", written);
    EXPECT_STREQ(element.name(), "listview");
    EXPECT_STREQ(element.first_child().name(), "sort");
    EXPECT_STREQ(element.child("sort").attribute("ascending").value(), "False");
    // An empty user text is written, so an empty header survives the run.
    EXPECT_TRUE(element.last_child().attribute("usercolumnname"));
    // Relies on the sort element coming first, so its next sibling is the first column, the one
    // without a user text.
    EXPECT_FALSE(element.first_child().next_sibling().attribute("usercolumnname"));
    EXPECT_EQ(readListConfiguration(element), written);
}

TEST(ListConfiguration, DropsRemovedColumnsWithTheirWidthsAndReplacesAMissingSortColumn) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<listview><sort columnname="weg1" ascending="True"/>
        <column name="a" width="50"/><column name="weg1" width="60"/><column name="weg2" width="70"/>
        <column name="b" width="abc" usercolumnname="Bee"/><column width="5"/></listview>)"));
    // Reading judges only the XML, so weg1 and weg2 are still present here. The width "abc" is not
    // a number and becomes nullopt without losing the column.
    ListConfiguration read = readListConfiguration(doc.first_child());
    ASSERT_EQ(read.columns.size(), 4u);  // the nameless column is skipped
    EXPECT_EQ(read.columns[3].width, std::nullopt);
    // The predicate says which columns still exist. Sorting moves from weg1 to "a", the first one
    // left, and each survivor keeps its own width and user text.
    ListConfiguration fitted =
        fitListConfiguration(read, [](const std::string& c) { return c == "a" || c == "b"; });
    EXPECT_EQ(fitted.sortColumn, "a");
    EXPECT_TRUE(fitted.ascending);
    ASSERT_EQ(fitted.columns.size(), 2u);
    EXPECT_EQ(fitted.columns[0], (ListColumnSetting{"a", 50, std::nullopt}));
    EXPECT_EQ(fitted.columns[1], (ListColumnSetting{"b", std::nullopt, std::string("Bee")}));
}

// Combining a new list of records with a collection's selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/tableview/selectioncombine.h"
#include "vexa/languages/languages.h"

using vexa::gui::Button;
using vexa::gui::combineSelections;
using Ids = std::vector<std::int64_t>;

namespace {

// One call of combineSelections() with its result. The numbers of choice follow the order of the
// choices in the dialog: 0 overwrites, 1 merges, 2 subtracts and 3 selects within. The lists are
// compared as vectors, so the order of the ids counts too.
struct CombineCase {
    int choice;
    Ids current;
    Ids added;
    Ids expected;
};

class Combine : public testing::TestWithParam<CombineCase> {};

}  // namespace

TEST_P(Combine, GivesTheIdsInTheStatedOrder) {
    const CombineCase& c = GetParam();
    EXPECT_EQ(combineSelections(c.current, c.added, c.choice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Combine,
    testing::Values(CombineCase{0, {1, 2, 3}, {3, 4}, {3, 4}},     // overwrite
                    CombineCase{2, {1, 2, 3}, {3, 4}, {1, 2}},     // subtract
                    CombineCase{3, {1, 2, 3}, {3, 4}, {3}},        // select within
                    CombineCase{2, {5, 1, 3}, {3, 5, 9}, {1}},     // subtract keeps current's order
                    CombineCase{3, {5, 1, 3}, {3, 5, 9}, {3, 5}},  // within keeps the new order
                    CombineCase{7, {1, 2, 3}, {3, 4}, {1, 2, 3}},  // unknown choice: unchanged
                    CombineCase{-1, {1, 2}, {3}, {1, 2}}));

TEST(CombineMerge, HoldsEveryIdOfBothListsOnce) {
    // Merge is tested apart from the table because only its contents are fixed here, not its
    // order; hence the sort. The 3 is in both lists and the 4 twice in the new one, yet each comes
    // out once.
    Ids merged = combineSelections({1, 2, 3}, {3, 4, 4}, 1);
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(merged, (Ids{1, 2, 3, 4}));
}

class CombineDialog : public testing::Test {
protected:
    // The tests compare literal English texts, and the active language is a setting outside this
    // fixture.
    void SetUp() override { vexa::setActiveLanguage(vexa::Language::English); }
    vexa::gui::ScriptedDialogSeam seam;
    // Declared after seam, so it is made later and destroyed earlier than the object it refers to.
    vexa::gui::ScopedDialogSeam scoped{seam};
    Ids selection{1, 2, 3};
};

TEST_F(CombineDialog, AppliesTheChosenWayAndTellsTheCount) {
    // Choice 2 takes {3, 4} away from {1, 2, 3}. The dialog changes selection in place to {1, 2},
    // and the message counts that result, not the two ids passed in.
    seam.answerChoice({Button::Ok, 2});
    EXPECT_EQ(vexa::gui::selectionCombineDialog(nullptr, selection, {3, 4}), Button::Ok);
    EXPECT_EQ(selection, (Ids{1, 2}));
    ASSERT_EQ(seam.choicePrompts().size(), 1u);
    EXPECT_EQ(seam.choicePrompts()[0].message, "What do you want to do with the new selection?");
    EXPECT_EQ(seam.choicePrompts()[0].title, "Selection");
    EXPECT_EQ(seam.choicePrompts()[0].choices,
              (std::vector<std::string>{"Overwrite existing selection", "Merge selections",
                                        "Substract from current selection", "Select within current selection"}));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "There are 2 cards selected.");
    EXPECT_EQ(seam.asked()[0].title, "Select");
}

TEST_F(CombineDialog, CancelLeavesTheSelection) {
    seam.answerChoice({Button::Cancel, -1});
    EXPECT_EQ(vexa::gui::selectionCombineDialog(nullptr, selection, {3, 4}), Button::Cancel);
    EXPECT_EQ(selection, (Ids{1, 2, 3}));
}

TEST_F(CombineDialog, NonInteractiveAsksNothingKeepsTheSelectionAndStillTellsTheCount) {
    vexa::gui::ScopedNonInteractive batch;
    EXPECT_EQ(vexa::gui::selectionCombineDialog(nullptr, selection, {3, 4}), Button::Ok);
    // No default index is set, so no way of combining is chosen and the new ids are dropped. The
    // count is that of the old selection, 3.
    EXPECT_EQ(selection, (Ids{1, 2, 3}));
    EXPECT_TRUE(seam.choicePrompts().empty());
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "There are 3 cards selected.");
}

TEST_F(CombineDialog, NonInteractiveWithADefaultIndexCombinesThatWay) {
    vexa::gui::ScopedNonInteractive batch;
    // Stands in for the user's choice: selecting {3, 4} within {1, 2, 3} leaves {3}.
    vexa::gui::interactiveMode().defaultIndex = 3;
    vexa::gui::selectionCombineDialog(nullptr, selection, {3, 4});
    EXPECT_EQ(selection, (Ids{3}));
}

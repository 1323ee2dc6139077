// The search dialogs on a real database: the delayed query, the rows and
// their kinds, the method buttons, initial conditions, invalid values, the
// keys and the non-interactive answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/uiaction.h>

#include "support/list_fixture.h"
#include "support/testenv.h"
#include "vexa/core/paths.h"
#include "vexa/gui/search/collectiondialog.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/lists/listview.h"
#include "vexa/gui/search/searchconditions.h"
#include "vexa/gui/search/selectiondialog.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using vexa::gui::FindDialog;
using vexa::gui::SearchDialog;
using vexa::persistence::Condition;
using vexa::persistence::ConditionKind;

// Sets "searchdelay" in the settings file for one test and puts the file
// back as it was afterwards.
class ScopedSearchDelay {
public:
    // Keeps the old content before overwriting it. Without a value the file is still written, only
    // without the setting, so the default delay is tested even where the user's own file has one.
    explicit ScopedSearchDelay(const std::optional<std::string>& value) : path_(vexa::getXmlfilePath("settings-data.xml")) {
        if (std::filesystem::exists(path_)) saved_ = readFile(path_);
        std::filesystem::create_directories(path_.parent_path());
        writeFile(path_, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>" +
                             (value ? "<data name=\"searchdelay\" value=\"" + *value + "\" />" : std::string()) +
                             "</settings>\n");
    }
    // If there was no file before, the one written here is removed instead of being left behind
    // with test settings.
    ~ScopedSearchDelay() {
        if (saved_)
            writeFile(path_, *saved_);
        else
            std::filesystem::remove(path_);
    }

private:
    std::filesystem::path path_;
    // Unset means there was no file, which differs from a file that was empty.
    std::optional<std::string> saved_;
};

class SearchDialogTest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // records would be added to a database that may not be there.
        if (HasFatalFailure()) return;
        jansen_ = addPerson("Jansen", 3, {}, Value("2008/01/18"));
        // The one person without a date of birth, which the emptiness test relies on. The numbers
        // 3, 4 and 5 serve the comparison tests.
        janssen_ = addPerson("Janssen", 4);
        pietersen_ = addPerson("Pietersen", 5, {}, Value("1999/12/31"));
    }
    void TearDown() override {
        // The dialog goes before the database fixture is taken down, as its collection works on
        // that database. Tests that destroy it themselves set the pointer to null, so it is not
        // destroyed twice.
        if (dialog_) dialog_->Destroy();
        dialog_ = nullptr;
        ListTest::TearDown();
    }

    template <class Dialog = FindDialog>
    Dialog& open(bool advanced = true) {
        // Shown non-modally, so the test can work on it directly. The fixture remembers it for the
        // tear-down; a test opening a second dialog destroys the first one itself.
        auto* d = new Dialog(frame_, model("Persoon"), model("Persoon").getFindMethods(), advanced);
        dialog_ = d;
        d->Show();
        settle();
        return *d;
    }
    static wxTextCtrl* text(SearchDialog& d, int row) {
        auto* field = dynamic_cast<vexa::gui::TextBasedField*>(&d.getValueField(row));
        // An ASSERT cannot be used in a function that returns a value, so a wrong field type is
        // recorded here and null is returned.
        EXPECT_TRUE(field) << "row " << row << " has no text field";
        return field ? field->getTextCtrl() : nullptr;
    }
    // Waits for a delayed query and the timer's next step.
    void settleQuery(SearchDialog& d) {
        // First waits until no query is pending. The second condition never holds, so that wait
        // runs to its limit and a surplus query would still be caught by the count.
        pumpUntil([&] { return !d.isQueryPending(); }, 3000);
        pumpUntil([] { return false; }, 250);
    }
    static std::vector<std::int64_t> ids(SearchDialog& d) { return d.getCollection().getIdList(); }

    SearchDialog* dialog_ = nullptr;
    std::int64_t jansen_ = 0, janssen_ = 0, pietersen_ = 0;
};

TEST_F(SearchDialogTest, TypingQueriesAtEveryKeyWithDelayZeroAndOnceAfterAPauseByDefault) {
    struct Case {
        std::optional<std::string> setting;
        int queries;
    };
    // Four letters are typed: delay 0 queries at each one, while no setting and 800 give a single
    // query after the pause.
    for (const Case& c : {Case{"0", 4}, Case{std::nullopt, 1}, Case{"800", 1}}) {
        SCOPED_TRACE(c.setting.value_or("no setting"));
        ScopedSearchDelay delay(c.setting);
        SearchDialog& d = open();
        // The query made on opening must be over before the listener is added, or it would be
        // counted with the typing.
        settleQuery(d);
        int queries = 0;
        vexa::Subscription listener = d.getCollection().addRefreshListener([&] { ++queries; });
        for (const char* letter : {"j", "a", "n", "s"}) text(d, 0)->AppendText(letter);
        // Checked straight after the last letter, before any events are pumped: a delayed query
        // must not have run yet.
        EXPECT_EQ(queries, c.setting == "0" ? 4 : 0) << "before the pause";
        settleQuery(d);
        EXPECT_EQ(queries, c.queries);
        // "jans" is found in two of the three names.
        EXPECT_EQ(ids(d), (std::vector<std::int64_t>{jansen_, janssen_}));
        EXPECT_EQ(d.getStatusText(0), "Number of records: 2");
        // The listener refers to a local counter and to the dialog's collection, so it is released
        // first. settle() then lets the destruction finish before the next round opens a dialog
        // under another setting.
        listener.reset();
        dialog_->Destroy();
        dialog_ = nullptr;
        settle();
    }
}

TEST_F(SearchDialogTest, IsLeegDisablesTheValueFieldAndFindsTheEmptyColumns) {
    ScopedSearchDelay delay("0");
    SearchDialog& d = open();
    d.chooseColumn(0, "geboren");
    const auto& kinds = table("Persoon").getColumnType("geboren")->conditions();
    // The entries of the choice follow the column type's list of conditions, so the position found
    // here serves as the choice's index.
    const int isEmpty = static_cast<int>(std::find(kinds.begin(), kinds.end(), ConditionKind::isEmpty) - kinds.begin());
    EXPECT_EQ(vexa::gui::fromWx(d.getConditionChoice(0).GetString(isEmpty)), "is leeg");
    d.chooseCondition(0, isEmpty);
    EXPECT_FALSE(d.getValueField(0).isEnabled());
    // An emptiness test needs no value, so the query runs at once and finds the one person without
    // a date.
    EXPECT_EQ(ids(d), std::vector<std::int64_t>{janssen_});
    // Back on a condition that needs a value, with none filled in, the row limits nothing and all
    // three return.
    d.chooseCondition(0, 0);
    EXPECT_TRUE(d.getValueField(0).isEnabled());
    EXPECT_EQ(ids(d).size(), 3u);
    // The list's columns are the rows' columns.
    EXPECT_EQ(d.getListView().getColumnNames(), (std::vector<std::string>{"geboren", "aantal", "geboren"}));
}

TEST_F(SearchDialogTest, OneButtonForTheDefaultMethodAloneAndOnePerMethodOtherwise) {
    {
        // Before any method is added the model offers its default alone. The block destroys this
        // dialog first, so the one opened below starts with the added methods.
        SearchDialog& d = open();
        ASSERT_EQ(d.getMethodButtons().size(), 1u);
        EXPECT_EQ(labelOf(d.getMethodButtons()[0]), "Default");
        EXPECT_EQ(vexa::gui::fromWx(d.getMethodButtons()[0]->GetToolTipText()), "Columns: achternaam, aantal, geboren");
        dialog_->Destroy();
        dialog_ = nullptr;
    }
    using vexa::model::ConditionTriple;
    using vexa::model::SearchMethod;
    auto& m = model("Persoon");
    // Each entry holds a column, the index of its condition and a value; the sort column and the
    // ascending flag follow.
    m.addFindMethod(SearchMethod("Naam", {{"achternaam", 0, Value("sen")}, {"aantal", 0, {}}, {"geboren", 0, {}}},
                                 "achternaam", false));
    m.addFindMethod(SearchMethod("Aantal", {{"aantal", 2, Value(std::int64_t{3})}, {"achternaam", 0, {}}, {"geboren", 0, {}}},
                                 "aantal", true));
    m.addFindMethod(SearchMethod("Land", {{"id_land", 2, {}}, {"achternaam", 0, {}}, {"aantal", 0, {}}}, "achternaam",
                                 true));
    ScopedSearchDelay delay("0");
    SearchDialog& d = open(false);
    ASSERT_EQ(d.getMethodButtons().size(), 3u);
    EXPECT_EQ(labelOf(d.getMethodButtons()[0]), "Naam");
    EXPECT_EQ(labelOf(d.getMethodButtons()[2]), "Land");
    // The first button's method is applied at once: "sen", descending.
    EXPECT_EQ(ids(d), (std::vector<std::int64_t>{pietersen_, janssen_, jansen_}));
    // Outside advanced mode the columns are hidden and the conditions locked, leaving the values
    // to fill in.
    EXPECT_FALSE(d.getColumnChoice(0).IsShown());
    EXPECT_FALSE(d.getConditionChoice(0).IsEnabled());
    // Another button: aantal greater than 3, by aantal.
    press(d.getMethodButtons()[1], d.getMethodButtons()[1]->GetId());
    // The person whose number is exactly 3 stays out, and 4 comes before 5.
    EXPECT_EQ(ids(d), (std::vector<std::int64_t>{janssen_, pietersen_}));
    EXPECT_EQ(d.getListView().getColumnNames(), (std::vector<std::string>{"aantal", "achternaam", "geboren"}));
    // Advanced mode shows the column choices.
    for (wxButton* button : descendants<wxButton>(&d))
        if (labelOf(button) == "&Advanced") press(button->GetParent(), button->GetId());
    EXPECT_TRUE(d.isAdvanced());
    EXPECT_TRUE(d.getColumnChoice(0).IsShown());
    EXPECT_TRUE(d.getConditionChoice(0).IsEnabled());
}

TEST_F(SearchDialogTest, InitialConditionsLimitTheSearchToTheirRecords) {
    ScopedSearchDelay delay("0");
    SearchDialog& d = open();
    // Two names match, and the result shrinks at once, before anything is typed.
    d.setInitialConditions({Condition::like("Persoon", "achternaam", Value("jans"))});
    EXPECT_EQ(ids(d).size(), 2u);
    text(d, 0)->SetValue("sen");
    // "sen" occurs in all three names, yet the third person stays excluded by the initial
    // condition.
    EXPECT_EQ(ids(d), (std::vector<std::int64_t>{jansen_, janssen_}));
    // This name exists in the table, but both conditions must hold, so nothing is found.
    text(d, 0)->SetValue("Piet");
    EXPECT_TRUE(ids(d).empty());
    // The initial condition plus the name row; the two rows without a value add none.
    EXPECT_EQ(d.getConditions().size(), 2u);
    EXPECT_EQ(d.getStatusText(0), "Number of records: 0");
}

TEST_F(SearchDialogTest, AnInvalidValueLeavesItsRowOutAndNamesItsColumn) {
    ScopedSearchDelay delay("0");
    SearchDialog& d = open();
    EXPECT_FALSE(d.showsWarning());
    EXPECT_EQ(d.getStatusText(1), "");
    text(d, 0)->SetValue("jan");
    // February has no 30th day, so the text has the form of a date but no valid value.
    text(d, 2)->SetValue("2008/02/30");
    EXPECT_EQ(d.getStatusText(1), "Invalid field: geboren");
    EXPECT_TRUE(d.showsWarning());
    EXPECT_EQ(ids(d).size(), 2u) << "the name row still counts";
    // The number field filters typed letters; content set past it still counts.
    text(d, 1)->ChangeValue("12x");
    text(d, 2)->SetValue("2008/02/31");
    // Two failing columns give the plural form, named in the order of the rows.
    EXPECT_EQ(d.getStatusText(1), "Invalid fields: aantal, geboren");
    // Again silent; the valid date set on the next line triggers the check that clears the
    // warning.
    text(d, 1)->ChangeValue("");
    text(d, 2)->SetValue("2008/01/18");
    EXPECT_EQ(d.getStatusText(1), "");
    EXPECT_FALSE(d.showsWarning());
    // The name row still holds "jan", and with the date counting again one of its two matches
    // remains.
    EXPECT_EQ(ids(d), std::vector<std::int64_t>{jansen_});
}

TEST_F(SearchDialogTest, KeysMoveThroughTheResultAndEnterEndsWithOk) {
    ScopedSearchDelay delay("0");
    // Built here instead of through open(), because it has to be shown with ShowModal for the
    // return code.
    auto* d = new FindDialog(frame_, model("Persoon"), model("Persoon").getFindMethods(), true);
    dialog_ = d;
    EXPECT_EQ(vexa::gui::fromWx(d->GetTitle()), "Find a Persoon");
    EXPECT_EQ(d->getStatusText(2), " Search");
    ModalDriver driver({[](wxDialog*) {
        // Simulated key presses take the normal way through the focused window. From the first of
        // three rows, down, down and up lead to 1, 2 and back to 1, the second person.
        wxUIActionSimulator sim;
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_UP);
        sim.Char(WXK_RETURN);
    }});
    EXPECT_EQ(d->ShowModal(), wxID_OK);
    EXPECT_EQ(d->getCurrentObjectId(), janssen_);
}

TEST_F(SearchDialogTest, WithoutInteractionTheDefaultsAnswer) {
    vexa::gui::ScopedNonInteractive batch;
    auto& mode = vexa::gui::interactiveMode();
    // Set before the dialog is built, which takes its conditions from here. All three names match,
    // hence the size of 3 below.
    mode.defaultConditions = {Condition::like("Persoon", "achternaam", Value("sen"))};
    struct Case {
        std::int64_t objectId;
        vexa::gui::Button result;
        std::optional<std::int64_t> current;
    };
    auto* d = new vexa::gui::SelectionDialog(frame_, model("Persoon"), model("Persoon").getCollectionMethods());
    dialog_ = d;
    // Without anyone typing there is nothing to wait for: the query has already run, and no events
    // were pumped for it.
    EXPECT_FALSE(d->isQueryPending());
    // The id -1 and an id that does not exist both end on the first record, even though the round
    // before left the second one current. The result is handed back as set, also when the id was
    // not found.
    for (const Case& c : {Case{janssen_, vexa::gui::Button::Ok, janssen_},
                          Case{-1, vexa::gui::Button::Cancel, jansen_},
                          Case{pietersen_ + 1000, vexa::gui::Button::Ok, jansen_}}) {
        mode.defaultObjectId = c.objectId;
        mode.defaultResult = c.result;
        EXPECT_EQ(d->ShowModal(), static_cast<int>(c.result));
        EXPECT_FALSE(d->IsShown());
        EXPECT_EQ(d->getCollection().getSize(), 3);
        EXPECT_EQ(d->getCurrentObjectId(), c.current) << c.objectId;
    }
}

TEST_F(SearchDialogTest, RowsWithoutAValueAddNothingExceptTheEmptinessTests) {
    using vexa::gui::SearchRow;
    // This one condition is in each result, so a count of 1 below means that the row added
    // nothing.
    const vexa::persistence::ConditionList initial{Condition::like("Persoon", "achternaam", Value("j"))};
    struct Case {
        SearchRow row;
        std::size_t conditions;
        std::size_t failed;
    };
    for (const Case& c : {
             // An empty value adds no condition, except for isEmpty, which needs none. An unset
             // value stands for invalid input and is the one case reported as a failed column; an
             // unset condition kind is skipped without a report.
             Case{{"achternaam", ConditionKind::like, Value()}, 1, 0},
             Case{{"achternaam", ConditionKind::wildcardEquals, Value()}, 1, 0},
             Case{{"achternaam", ConditionKind::like, Value("x")}, 2, 0},
             Case{{"geboren", ConditionKind::isEmpty, Value()}, 2, 0},
             Case{{"geboren", ConditionKind::equals, std::nullopt}, 1, 1},
             Case{{"geboren", std::nullopt, Value(std::int64_t{1})}, 1, 0},
         }) {
        const auto built = vexa::gui::buildSearchConditions(table("Persoon"), initial, {c.row});
        EXPECT_EQ(built.conditions.size(), c.conditions) << c.row.columnName;
        EXPECT_EQ(built.failedColumns.size(), c.failed) << c.row.columnName;
        EXPECT_EQ(built.conditions.front(), initial.front()) << "the initial conditions come first";
    }
}

}  // namespace
}  // namespace tessivo::test

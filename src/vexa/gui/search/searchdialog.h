// The search dialog: up to three conditions on one table, with the records
// that meet them listed live below the rows. The find, collection and
// selection dialogs are this dialog on the model's system collections
// "find", "collection" and "selection" (finddialog.h, collectiondialog.h,
// selectiondialog.h).
//
// Each condition row is a column choice, a choice of the kinds of test the
// column's type allows (their fixed Dutch names) and a value field made for
// the column's type. The buttons on the left apply the table's search
// methods. A change in a row does not query at once: the delay timer
// (searchdelay.h) waits for the user to pause, and the query then runs on
// the GUI thread. In simple mode the column choices are hidden and the kind
// choices disabled.
//
// In non-interactive mode (interactive.h) nothing is shown and every query
// runs at once. The dialog keeps its rows, mode and result between showings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "vexa/core/listenerlist.h"
#include "vexa/model/searchmethod.h"
#include "vexa/persistence/conditions.h"

class wxButton;
class wxChoice;
class wxPanel;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStatusBar;

namespace vexa::model {
class Collection;
class Model;
}  // namespace vexa::model

namespace vexa::gui {

class FieldCtrl;
class ListView;
class SearchDelayTimer;

// What a dialog is for; it decides the system collection and the status
// bar's kind field.
enum class SearchKind { find, collect, selection };

class SearchDialog : public wxDialog {
public:
    static constexpr int kRows = 3;

    // A dialog titled `title` on `model`'s system collection of `kind`
    // (made and marked as a system collection when the model has none),
    // offering `methods` (the first, the default method, only when it is
    // the only one). The first offered method is applied and the collection
    // queried at once.
    SearchDialog(wxWindow* parent, model::Model& model, std::vector<model::SearchMethod> methods, bool advanced,
                 const std::string& title, SearchKind kind);
    ~SearchDialog() override;

    // Conditions always applied in front of the rows' conditions (a copy is
    // kept); queries again, delayed.
    void setInitialConditions(persistence::ConditionList conditions);
    // Clears the rows to their types' default values, then shows up to three
    // conditions in them (column, kind, value); conditions on columns the
    // table does not have are passed over. Queries again, delayed.
    void setConditionsInGui(const persistence::ConditionList& conditions);
    // Sorts the collection as `method` says and fills the rows from it;
    // queries again, delayed.
    void setSearchMethod(const model::SearchMethod& method);
    // wxID_OK or wxID_CANCEL. In non-interactive mode nothing is shown: the
    // rows show the mode's default conditions, its default record becomes
    // current when the result holds it, and its default answer is given.
    int ShowModal() override;

    // The id of the collection's current record, or none.
    std::optional<std::int64_t> getCurrentObjectId() const;
    // The collection's conditions: the initial ones, then the rows'.
    persistence::ConditionList getConditions() const;
    model::Collection& getCollection() const { return *collection_; }
    const std::shared_ptr<model::Collection>& getCollectionPtr() const { return collection_; }
    // Clears the three value fields.
    void resetValueFields();

    // ---- the controls, for the windows that drive the dialog ----------------
    bool isAdvanced() const { return advanced_; }
    void setAdvanced(bool advanced);
    // Chooses `column` in row `row` and rebuilds the row for it (its first
    // kind, an empty value field); queries again, delayed.
    void chooseColumn(int row, const std::string& column);
    // Chooses the kind at `index` of row `row`'s kind choice; queries again,
    // delayed.
    void chooseCondition(int row, int index);
    FieldCtrl& getValueField(int row) const { return *rows_.at(row).value; }
    wxChoice& getColumnChoice(int row) const { return *rows_.at(row).columnChoice; }
    wxChoice& getConditionChoice(int row) const { return *rows_.at(row).conditionChoice; }
    ListView& getListView() const { return *list_; }
    const std::vector<wxButton*>& getMethodButtons() const { return methodButtons_; }
    // The status bar's fields: 0 the count, 1 the error, 2 the kind.
    std::string getStatusText(int field) const;
    bool showsWarning() const;
    // Whether a delayed query is waiting for its time.
    bool isQueryPending() const;
    // Runs the query now (what the delayed query ends in).
    void resetCollection();

private:
    struct Row {
        wxChoice* columnChoice = nullptr;
        wxChoice* conditionChoice = nullptr;
        FieldCtrl* value = nullptr;
        Subscription valueEdits;  // on value
        std::string columnName;
        std::vector<persistence::ConditionKind> kinds;
    };

    void buildMethodSelector();
    void buildStatusBar(SearchKind kind);
    void rebuildRow(int row, const std::string& column);
    void updateValueFieldStates();
    void updateListColumns();
    void requestQuery();
    void showError(const std::string& error);
    void layoutPanel();
    void focusFirstValueField();
    void onKey(wxKeyEvent& event);
    // Runs `action`, showing what it throws as an error message.
    template <class F>
    void guarded(F&& action);

    model::Model* model_;
    std::shared_ptr<model::Collection> collection_;
    std::vector<model::SearchMethod> methods_;
    persistence::ConditionList initialConditions_;
    bool advanced_;
    bool closing_ = false;
    // Whether the list's columns got their share of its width.
    bool columnsFitted_ = false;
    std::vector<Row> rows_;
    wxScrolledWindow* methodSelector_ = nullptr;
    std::vector<wxButton*> methodButtons_;
    wxPanel* panel_ = nullptr;
    ListView* list_ = nullptr;
    wxButton* helpButton_ = nullptr;
    wxButton* advancedButton_ = nullptr;
    wxButton* okButton_ = nullptr;
    wxButton* cancelButton_ = nullptr;
    wxStatusBar* statusBar_ = nullptr;
    wxStaticBitmap* warningIcon_ = nullptr;
    wxStaticBitmap* kindIcon_ = nullptr;
    std::unique_ptr<SearchDelayTimer> timer_;
    int delayMs_ = 0;
};

}  // namespace vexa::gui

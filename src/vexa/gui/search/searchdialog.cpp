/*
 * Keeps a list of records in step with condition rows, each made of a column choice, a kind choice
 * and a value field. A change in a row goes through requestQuery, which restarts the delay timer
 * or calls resetCollection at once; the timer's thread only queues an event, so the query runs on
 * the GUI thread. resetCollection joins the rows to the initial conditions and hands the result to
 * the collection that the list shows. rebuildRow must run before a kind or value is set, since it
 * replaces both, and layoutPanel aligns the rows with the list's columns.
 */
#include "vexa/gui/search/searchdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>

#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/fields/createfield.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/lists/listview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/search/searchconditions.h"
#include "vexa/gui/search/searchdelay.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

using persistence::ConditionKind;

const int ID_ADVANCED = wxWindow::NewControlId();
// Marks the timer's events, so that the dialog's wxEVT_THREAD handler answers these and no other
// thread events.
const int ID_SEARCH_UPDATE = wxWindow::NewControlId();

constexpr int kMethodButtonWidth = 60;
constexpr int kMethodButtonHeight = 50;
constexpr int kMethodMargin = 5;
// Leading spaces of a status field that shows an icon at its left edge.
constexpr std::string_view kIconRoom = "    ";

// Dialogs of the same kind on one model get the same name and so share one collection, with its
// conditions, sort order and current record.
const char* collectionNameOf(SearchKind kind) {
    switch (kind) {
        case SearchKind::find: return "find";
        case SearchKind::collect: return "collection";
        case SearchKind::selection: return "selection";
    }
    return "find";
}

// The model's system collection of that name (model.h).
std::shared_ptr<model::Collection> systemCollection(model::Model& model, const std::string& name) {
    // A missing collection throws while the members are being initialised, before the
    // constructor's body has made a timer or a child window.
    if (auto existing = model.getCollectionByName(name)) return existing;
    throw StateError(format("table %s has no collection %s", model.getTable().getName(), name));
}

// The field class that edits a value of `type` in a condition row.
std::string valueFieldClass(const persistence::Type& type) {
    // The first cast that succeeds decides, so a type derived from one listed here needs its own
    // line above its base. Types that match no line are edited as text.
    if (dynamic_cast<const persistence::BoolType*>(&type)) return "BoolField";
    if (dynamic_cast<const persistence::EnumType*>(&type)) return "EnumField";
    if (dynamic_cast<const persistence::DateType*>(&type)) return "DateField";
    if (dynamic_cast<const persistence::IntType*>(&type)) return "IntField";
    if (dynamic_cast<const persistence::CurrencyType*>(&type)) return "CurrencyField";
    if (dynamic_cast<const persistence::BlobType*>(&type)) return "NoneField";
    return "TextField";
}

bool isEmptinessTest(ConditionKind kind) { return kind == ConditionKind::isEmpty || kind == ConditionKind::isNotEmpty; }

}  // namespace

SearchDialog::SearchDialog(wxWindow* parent, model::Model& model, std::vector<model::SearchMethod> methods,
                           bool advanced, const std::string& title, SearchKind kind)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxSize(500, 300),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(&model),
      collection_(systemCollection(model, collectionNameOf(kind))),
      methods_(std::move(methods)),
      advanced_(advanced) {
    if (isInteractive()) {
        delayMs_ = searchDelayMilliseconds();
        // Without a timer, for a delay of 0 or outside interactive mode, requestQuery queries
        // directly. The function given to the timer runs on the timer's thread, so it may only
        // queue the event; wxQueueEvent takes ownership of it.
        if (delayMs_ > 0)
            timer_ = std::make_unique<SearchDelayTimer>(
                delayMs_, [this] { wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, ID_SEARCH_UPDATE)); });
    }

    methodSelector_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition,
                                           wxSize(kMethodButtonWidth + 2 * kMethodMargin + 16, -1), wxVSCROLL);
    methodSelector_->SetBackgroundColour(wxColour(130, 130, 130));
    panel_ = new wxPanel(this);
    list_ = new ListView(panel_, collection_);
    const persistence::Table& table = model.getTable();
    wxArrayString columns;
    for (const std::string& name : table.getColumnNames()) columns.Add(toWx(name));
    // The rows get their final number and all their choices before any of them is rebuilt, because
    // rebuildRow goes over the whole set when it updates field states and list columns. The
    // handlers keep the row's index and look the row up when they run.
    rows_.resize(kRows);
    for (Row& row : rows_) {
        row.columnChoice = new wxChoice(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, columns);
        row.conditionChoice = new wxChoice(panel_, wxID_ANY);
    }
    for (int i = 0; i < kRows; ++i) {
        rows_[i].columnChoice->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent& event) {
            guarded([&] { chooseColumn(i, fromWx(event.GetString())); });
        });
        rows_[i].conditionChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            guarded([&] {
                updateValueFieldStates();
                requestQuery();
            });
        });
        if (!table.getColumnNames().empty()) rebuildRow(i, table.getColumnNames().front());
    }
    helpButton_ = new wxButton(panel_, wxID_HELP, toWx(_I("Help")));
    advancedButton_ = new wxButton(panel_, ID_ADVANCED, toWx(advanced_ ? _I("&Simple") : _I("&Advanced")));
    okButton_ = new wxButton(panel_, wxID_OK, toWx(_I("Ok")));
    cancelButton_ = new wxButton(panel_, wxID_CANCEL, toWx(_I("Cancel")));
    okButton_->SetDefault();
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);
    helpButton_->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { vexaHelp(); });
    advancedButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { setAdvanced(!advanced_); });

    statusBar_ = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP);
    buildStatusBar(kind);

    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(methodSelector_, 0, wxEXPAND);
    content->Add(panel_, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(content, 1, wxEXPAND);
    top->Add(statusBar_, 0, wxEXPAND);
    SetSizer(top);

    // The toolkit's controls are higher than the ones the dialog's size was
    // chosen for: grow it by the difference so that the list keeps its room.
    const int choiceHeight = rows_.front().columnChoice->GetBestSize().y;
    const int fieldHeight = rows_.front().value ? rows_.front().value->GetBestSize().y : choiceHeight;
    const int buttonHeight = okButton_->GetBestSize().y;
    // The constants are the heights the base size of 300 allows for: two choices, one field, one
    // button and the status bar. With heights of 25, 25, 27 and 22 the extra is 8 + 4 + 4 + 2 =
    // 18, which gives 500 x 318 and a minimum of 400 x 218. Lower controls leave the size as it
    // is.
    const int extra = std::max(0, 2 * (choiceHeight - 21) + (fieldHeight - 21) + (buttonHeight - 23) +
                                      (statusBar_->GetBestSize().y - 20));
    SetSize(wxSize(500, 300 + extra));
    SetMinSize(wxSize(400, 200 + extra));

    panel_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        layoutPanel();
        event.Skip();
    });
    list_->Bind(wxEVT_LIST_COL_DRAGGING, [this](wxListEvent& event) {
        // Deferred until the current event has been handled, so that layoutPanel reads the column
        // widths that result from the drag. The scroll handler below waits for the new scroll
        // position in the same way.
        CallAfter([this] { layoutPanel(); });
        event.Skip();
    });
    list_->Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
        CallAfter([this] { layoutPanel(); });
        event.Skip();
    });
    auto onScroll = [this](wxScrollWinEvent& event) {
        CallAfter([this] { layoutPanel(); });
        event.Skip();
    };
    for (auto type : {wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_LINEUP,
                      wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                      wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
        list_->rowWindow()->Bind(type, onScroll);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (IsModal()) EndModal(wxID_OK);
    });
    // The hook sees a key before the focused control does, so the arrow keys move through the list
    // while the user types in a value field.
    Bind(wxEVT_CHAR_HOOK, &SearchDialog::onKey, this);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) {
        // Drops an update that was queued earlier but arrives once destruction has begun.
        if (closing_) return;
        guarded([this] { resetCollection(); });
    }, ID_SEARCH_UPDATE);

    buildMethodSelector();
    // Called even though the mode is unchanged: it applies the mode to the rows, which were made
    // with all their choices shown and enabled.
    setAdvanced(advanced_);
    // A button exists only when firstOfferedMethod lies inside methods_, so this test also guards
    // the index below.
    if (!methodButtons_.empty()) {
        guarded([&] { setSearchMethod(methods_[model::firstOfferedMethod(methods_)]); });
    }
    // Setting the search method has just started a countdown. The direct query below does its
    // work, and without the cancel the same query would run again after the delay.
    if (timer_) timer_->cancel();
    guarded([this] { resetCollection(); });
    focusFirstValueField();
}

SearchDialog::~SearchDialog() {
    closing_ = true;
    // Joins the timer's thread, so it can no longer post to this dialog while the rest is taken
    // down.
    timer_.reset();
    // The value fields and the list follow the collection: they go first.
    for (Row& row : rows_) {
        if (row.value) row.value->Destroy();
        row.value = nullptr;
    }
    // Left to the wxDialog base, the children would be destroyed only after this class's members,
    // the hold on the collection among them, are gone.
    if (list_) list_->Destroy();
    list_ = nullptr;
}

// Runs an action from an event handler and turns a standard exception into a log entry and a
// message box, so that it does not travel into the toolkit's event loop. What the action did
// before it failed stays done.
template <class F>
void SearchDialog::guarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        debug("search dialog", e);
        errormessage(this, e.what(), _I("Error"));
    }
}

// ---- building --------------------------------------------------------------

void SearchDialog::buildMethodSelector() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Methods before the first offered one get no button. The captured index counts in methods_,
    // not in methodButtons_: if the first offered method is 2, button 0 sets methods_[2]. The
    // order of methods_ must therefore stay fixed once the buttons exist.
    for (std::size_t i = model::firstOfferedMethod(methods_); i < methods_.size(); ++i) {
        const model::SearchMethod& method = methods_[i];
        auto* button = new wxButton(methodSelector_, wxID_ANY, toWx(method.getName()), wxDefaultPosition,
                                    wxSize(kMethodButtonWidth, kMethodButtonHeight));
        std::string columns;
        for (const model::ConditionTriple& triple : method.getTriples())
            columns += (columns.empty() ? "" : ", ") + triple.columnName;
        button->SetToolTip(toWx(_I("Columns: ") + columns));
        button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { guarded([&] { setSearchMethod(methods_[i]); }); });
        sizer->Add(button, 0, wxALL, kMethodMargin);
        methodButtons_.push_back(button);
    }
    methodSelector_->SetSizer(sizer);
    methodSelector_->SetScrollRate(0, 10);
    // Recomputes the scrollable area from the sizer; it has to follow the adding of the buttons,
    // or the scroll range would not cover them.
    methodSelector_->FitInside();
}

void SearchDialog::buildStatusBar(SearchKind kind) {
    // The record count and the kind have fixed widths; the error text between them takes the
    // remaining space.
    const int widths[] = {150, -1, 130};
    statusBar_->SetFieldsCount(3, widths);
    warningIcon_ = new wxStaticBitmap(statusBar_, wxID_ANY, getIconBitmap("warning", 16, 16));
    warningIcon_->Hide();
    const char* icon = kind == SearchKind::find ? "find" : kind == SearchKind::collect ? "collection" : "selection";
    kindIcon_ = new wxStaticBitmap(statusBar_, wxID_ANY, getIconBitmap(icon, 16, 16));
    const std::string text = kind == SearchKind::find      ? _I(" Search")
                             : kind == SearchKind::collect ? _I(" Collect")
                                                           : _I(" Selection");
    // The icon sits at the field's left edge, the text after it.
    statusBar_->SetStatusText(toWx(std::string(kIconRoom) + text), 2);
    // The icons are plain children of the status bar that no sizer moves, so they are placed again
    // at each resize. In a field 20 pixels high an icon of 16 sits (20 - 16) / 2 = 2 pixels below
    // the field's top.
    auto placeIcons = [this](wxSizeEvent& event) {
        wxRect rect;
        if (statusBar_->GetFieldRect(1, rect)) warningIcon_->Move(rect.x + 2, rect.y + (rect.height - 16) / 2);
        if (statusBar_->GetFieldRect(2, rect)) kindIcon_->Move(rect.x + 2, rect.y + (rect.height - 16) / 2);
        event.Skip();
    };
    statusBar_->Bind(wxEVT_SIZE, placeIcons);
}

// Points a row at a column: the kinds are listed anew with the first one selected, and a new value
// field for the column's type replaces the old one along with its content. It asks for no query;
// callers do that once they have set the kind and value they want.
void SearchDialog::rebuildRow(int index, const std::string& column) {
    Row& row = rows_.at(index);
    const persistence::Table& table = model_->getTable();
    const auto& type = table.getColumnType(column);
    row.columnName = column;
    row.columnChoice->SetStringSelection(toWx(column));
    row.kinds = type->conditions();
    row.conditionChoice->Clear();
    // The entries are added in the order of row.kinds, so a selection index in the choice is also
    // an index into row.kinds. The code that reads or sets the selection relies on this.
    for (ConditionKind kind : row.kinds) row.conditionChoice->Append(toWx(std::string(persistence::conditionDisplayName(kind))));
    if (!row.kinds.empty()) row.conditionChoice->SetSelection(0);
    if (row.value) row.value->Destroy();
    row.value = createField(valueFieldClass(*type), panel_, type);
    row.valueEdits = row.value->addEditListener([this](FieldCtrl&) { requestQuery(); });
    updateValueFieldStates();
    // Has to precede layoutPanel, which shares out the widths again when this call has changed the
    // columns.
    updateListColumns();
    layoutPanel();
}

void SearchDialog::updateListColumns() {
    std::vector<std::string> columns;
    for (const Row& row : rows_)
        if (!row.columnName.empty()) columns.push_back(row.columnName);
    // While the constructor fills the rows one by one, the list stays untouched until the last row
    // has a column. Equal columns are not set again, so the widths the user dragged survive a
    // rebuild with the same column.
    if (columns.size() == rows_.size() && columns != list_->getColumnNames()) {
        list_->setColumnNames(columns);
        columnsFitted_ = false;
    }
}

void SearchDialog::updateValueFieldStates() {
    for (Row& row : rows_) {
        if (!row.value) continue;
        const int chosen = row.conditionChoice->GetSelection();
        // An emptiness test takes no value, so its field is disabled. A selection of -1, as for a
        // column without kinds, leaves the field enabled.
        const bool emptiness = chosen >= 0 && chosen < static_cast<int>(row.kinds.size()) &&
                               isEmptinessTest(row.kinds[chosen]);
        row.value->setEnabled(!emptiness);
    }
}

// ---- rows and methods --------------------------------------------------------

void SearchDialog::chooseColumn(int row, const std::string& column) {
    rebuildRow(row, column);
    requestQuery();
}

// Does by hand what the choice's event handler does, because SetSelection sends no wxEVT_CHOICE.
// An index outside the row's kinds changes nothing and starts no query.
void SearchDialog::chooseCondition(int index, int kindIndex) {
    Row& row = rows_.at(index);
    if (kindIndex < 0 || kindIndex >= static_cast<int>(row.kinds.size())) return;
    row.conditionChoice->SetSelection(kindIndex);
    updateValueFieldStates();
    requestQuery();
}

void SearchDialog::setSearchMethod(const model::SearchMethod& method) {
    if (!method.getSortColumnName().empty())
        collection_->setSort(method.getSortColumnName(), method.getSortAscending());
    const auto& triples = method.getTriples();
    // Triple i belongs to row i. An unknown column leaves its row as it was and does not move the
    // later ones: if the second of three triples is unknown, rows 0 and 2 are set. Rows beyond the
    // last triple also keep their content.
    for (int i = 0; i < kRows && i < static_cast<int>(triples.size()); ++i) {
        const model::ConditionTriple& triple = triples[i];
        if (!model_->getTable().getTypeMap().contains(triple.columnName)) continue;
        rebuildRow(i, triple.columnName);
        // An index that does not fit the column's kinds leaves the first kind selected, as
        // rebuildRow set it.
        if (triple.conditionIndex >= 0 && triple.conditionIndex < static_cast<int>(rows_[i].kinds.size()))
            rows_[i].conditionChoice->SetSelection(triple.conditionIndex);
        try {
            rows_[i].value->setValue(triple.value);
        } catch (const std::exception& e) {
            debug("search method", method.getName(), triple.columnName, e);
            rows_[i].value->clear();
        }
    }
    // Needed again after the loop: rebuildRow set the field states for the first kind, and the
    // kind selected since then may be an emptiness test, or no longer one.
    updateValueFieldStates();
    requestQuery();
    focusFirstValueField();
}

void SearchDialog::setConditionsInGui(const persistence::ConditionList& conditions) {
    // All rows first go back to their type's default value, so rows that get no condition below do
    // not keep an earlier search value. Their columns and kinds stay.
    for (Row& row : rows_) {
        if (!row.value) continue;
        try {
            row.value->setValue(row.value->getType()->defaultValue());
        } catch (const std::exception&) {
            row.value->clear();
        }
    }
    int index = 0;
    for (const persistence::ConditionPtr& condition : conditions) {
        if (index >= kRows) break;
        // Here a skipped condition uses up no row, unlike in setSearchMethod: of an unknown column
        // followed by a known one, the known one lands in row 0. Conditions left once the rows are
        // full are not shown, and so do not enter the query.
        if (!model_->getTable().getTypeMap().contains(condition->getColumnName())) continue;
        rebuildRow(index, condition->getColumnName());
        Row& row = rows_[index];
        const auto at = std::find(row.kinds.begin(), row.kinds.end(), condition->kind());
        // A kind that the column's type does not offer leaves the first one selected.
        if (at != row.kinds.end()) row.conditionChoice->SetSelection(static_cast<int>(at - row.kinds.begin()));
        try {
            row.value->setValue(condition->getValue());
        } catch (const std::exception& e) {
            debug("search dialog: condition value not shown", condition->describe(), e);
            row.value->clear();
        }
        ++index;
    }
    updateValueFieldStates();
    requestQuery();
    focusFirstValueField();
}

void SearchDialog::setInitialConditions(persistence::ConditionList conditions) {
    // These conditions are not shown in the rows; resetCollection puts them before the rows'
    // conditions at each query.
    initialConditions_ = std::move(conditions);
    requestQuery();
}

void SearchDialog::resetValueFields() {
    for (Row& row : rows_)
        if (row.value) row.value->clear();
}

void SearchDialog::setAdvanced(bool advanced) {
    advanced_ = advanced;
    advancedButton_->SetLabel(toWx(advanced_ ? _I("&Simple") : _I("&Advanced")));
    for (Row& row : rows_) {
        // Simple mode hides the column choices but only disables the kind choices, so the user can
        // still read how a value is compared. The rows' columns and kinds stay in force, and
        // layoutPanel gives the freed space to the list.
        row.columnChoice->Show(advanced_);
        row.conditionChoice->Enable(advanced_);
    }
    layoutPanel();
}

// ---- querying ----------------------------------------------------------------

void SearchDialog::requestQuery() {
    // The mode is tested here as well as in the constructor, so a dialog that has a timer still
    // queries at once when interactive mode has since been turned off. On the timer's path the
    // collection is unchanged when this returns.
    if (timer_ && isInteractive()) {
        timer_->request();
        return;
    }
    resetCollection();
}

// The timer clears its mark before it posts, so false can also mean that the update is queued but
// has not run yet.
bool SearchDialog::isQueryPending() const { return timer_ && timer_->isPending(); }

void SearchDialog::resetCollection() {
    std::vector<SearchRow> rows;
    for (const Row& row : rows_) {
        if (!row.value) continue;
        SearchRow query{row.columnName, std::nullopt, std::nullopt};
        const int chosen = row.conditionChoice->GetSelection();
        // With nothing selected, the first kind counts.
        if (!row.kinds.empty()) query.kind = row.kinds.at(chosen >= 0 ? chosen : 0);
        // The field is not read for an emptiness test, so invalid text left in a disabled field
        // does not make the row fail.
        if (query.kind && isEmptinessTest(*query.kind)) {
            query.value = Value();
        } else if (row.value->isValid()) {
            try {
                query.value = row.value->getValue();
            } catch (const std::exception&) {
                // Left out as invalid below.
            }
        }
        rows.push_back(std::move(query));
    }
    SearchConditions built = buildSearchConditions(model_->getTable(), initialConditions_, rows);
    // The rows named here are left out, yet the query still runs with the others: with "abc" in an
    // integer field, its column is reported while the remaining rows go on filtering.
    showError(searchErrorText(built.failedColumns));
    collection_->setConditions(std::move(built.conditions));
    // The count is read after the new conditions are set, so it belongs to this query.
    statusBar_->SetStatusText(toWx(format(_I("Number of records: %i"), collection_->getSize())), 0);
}

void SearchDialog::showError(const std::string& error) {
    warningIcon_->Show(!error.empty());
    statusBar_->SetStatusText(toWx(error.empty() ? std::string() : std::string(kIconRoom) + error), 1);
}

std::string SearchDialog::getStatusText(int field) const {
    // Fields with an icon begin with room for it.
    const std::string text = fromWx(statusBar_->GetStatusText(field));
    // Undoes the padding added for the icons, so callers get the bare text. Field 0 has no icon
    // and is returned as it is.
    return field > 0 && text.starts_with(kIconRoom) ? text.substr(kIconRoom.size()) : text;
}

bool SearchDialog::showsWarning() const { return warningIcon_->IsShown(); }

std::optional<std::int64_t> SearchDialog::getCurrentObjectId() const { return collection_->getCurrentId(); }

persistence::ConditionList SearchDialog::getConditions() const { return collection_->getConditions(); }

// ---- showing -----------------------------------------------------------------

int SearchDialog::ShowModal() {
    if (!isInteractive()) {
        const InteractiveMode& mode = interactiveMode();
        // Outside interactive mode this queries before it returns, so the test for the default id
        // below sees the new records. No window is shown, and -1 stands for no default record.
        setConditionsInGui(mode.defaultConditions);
        if (mode.defaultObjectId != -1 && collection_->contains(mode.defaultObjectId))
            collection_->setCurrentNumberById(mode.defaultObjectId);
        return static_cast<int>(mode.defaultResult);
    }
    // Another dialog on the same collection may have queried it meanwhile.
    if (timer_) timer_->cancel();
    // A failing query is reported, and the dialog still opens, so the user can change the
    // conditions.
    guarded([this] { resetCollection(); });
    focusFirstValueField();
    return wxDialog::ShowModal();
}

void SearchDialog::focusFirstValueField() {
    // A first row with an emptiness test has a disabled field; the focus then stays where it is.
    if (!rows_.empty() && rows_.front().value && rows_.front().value->isEnabled()) rows_.front().value->SetFocus();
}

void SearchDialog::onKey(wxKeyEvent& event) {
    // With no records the navigation keys do nothing, but they are still consumed and do not reach
    // the focused field. Home and End therefore move through the records, not through the text
    // being typed.
    const bool rows = !collection_->isEmpty();
    switch (event.GetKeyCode()) {
        case WXK_UP:
            if (rows) guarded([this] { collection_->prev(); });
            return;
        case WXK_DOWN:
            if (rows) guarded([this] { collection_->next(); });
            return;
        case WXK_HOME:
            if (rows) guarded([this] { collection_->begin(); });
            return;
        case WXK_END:
            if (rows) guarded([this] { collection_->end(); });
            return;
        case WXK_PAGEUP:
            if (rows) list_->prevPage();
            return;
        case WXK_PAGEDOWN:
            if (rows) list_->nextPage();
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Enter accepts the current record from whichever control has the focus.
            if (IsModal()) EndModal(wxID_OK);
            return;
        case WXK_F1:
            vexaHelp();
            return;
        default:
            event.Skip();
    }
}

// ---- layout ------------------------------------------------------------------

void SearchDialog::layoutPanel() {
    // rebuildRow calls this while the constructor is still at work; until the OK button exists
    // there is nothing complete to lay out.
    if (!panel_ || !list_ || !okButton_) return;
    const wxSize size = panel_->GetClientSize();
    const int choiceHeight = rows_.front().columnChoice->GetBestSize().y;
    int fieldHeight = 0;
    for (const Row& row : rows_)
        if (row.value) fieldHeight = std::max(fieldHeight, row.value->GetBestSize().y);
    const int buttonHeight = okButton_->GetBestSize().y;
    const int top = advanced_ ? choiceHeight + 4 : 5;
    // The height needed under the list for kinds, value fields and buttons. With choices and
    // fields of 25 and buttons of 27 it is 92; in advanced mode the top is 29, so a panel 300 high
    // leaves 179 for the list.
    const int below = 5 + choiceHeight + 2 + fieldHeight + 4 + buttonHeight + 4;
    const int listHeight = std::max(40, size.y - top - below);
    list_->SetSize(4, top, std::max(40, size.x - 9), listHeight);
    const int listBottom = top + listHeight;
    // New columns share the list's width until the user drags a divider.
    const int listWidth = list_->GetClientSize().x;
    // Waits until the list is wider than three default columns, so an early call with a small
    // window does not fix narrow widths. At a client width of 484 three columns get (484 - 4) / 3
    // = 160 each.
    if (!columnsFitted_ && listWidth > 3 * ListView::kDefaultColumnWidth) {
        for (int i = 0; i < list_->GetColumnCount() && i < kRows; ++i)
            list_->SetColumnWidth(i, (listWidth - 4) / kRows);
        columnsFitted_ = true;
    }

    // The rows follow the list's columns, also when they are scrolled or
    // dragged to another width.
    int x = 4 + (list_->GetSize().x - list_->GetClientSize().x) / 2;
    // Scrolling to the right gives a negative position: 30 pixels of scrolling move the rows 30
    // pixels to the left, along with the list's columns.
    if (auto* scrolled = dynamic_cast<wxScrollHelperBase*>(list_->rowWindow()))
        x += scrolled->CalcScrolledPosition(wxPoint(0, 0)).x;
    for (int i = 0; i < kRows; ++i) {
        Row& row = rows_[i];
        const int width = i < list_->GetColumnCount() ? list_->GetColumnWidth(i) : ListView::kDefaultColumnWidth;
        row.columnChoice->SetSize(x, 2, width, choiceHeight);
        row.conditionChoice->SetSize(x, listBottom + 5, width, choiceHeight);
        // One pixel wider than the column, so neighbouring fields overlap by a pixel.
        if (row.value) row.value->SetSize(x, listBottom + 5 + choiceHeight + 2, width + 1, fieldHeight);
        x += width;
    }

    int right = size.x - 4;
    // Placed from the right edge inwards, so from left to right they read Help, Advanced or
    // Simple, Ok, Cancel. In a panel 500 wide a Cancel button of 80 starts at 496 - 80 = 416, and
    // Ok ends at 412.
    for (wxButton* button : {cancelButton_, okButton_, advancedButton_, helpButton_}) {
        const wxSize best = button->GetBestSize();
        right -= best.x;
        button->SetSize(right, size.y - buttonHeight - 4, best.x, buttonHeight);
        right -= 4;
    }
}

}  // namespace vexa::gui

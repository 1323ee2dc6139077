#include "vexa/gui/lists/listview.h"

#include <algorithm>
#include <exception>
#include <map>

#include <wx/imaglist.h>
#include <wx/menu.h>

#include "vexa/core/logger.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/lists/listpaging.h"
#include "vexa/gui/lists/listviewdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/tableview/sortmenu.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

constexpr long kListStyle = wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES;
// Records kept for drawn rows; far more than a screen holds.
constexpr std::size_t kDrawnRecordLimit = 512;
constexpr int kImageSize = 16;

}  // namespace

ListView::ListView(wxWindow* parent, std::shared_ptr<model::Collection> collection, wxWindowID id)
    : ListView(parent, std::move(collection), {"person"}, id) {}

ListView::ListView(wxWindow* parent, std::shared_ptr<model::Collection> collection,
                   const std::vector<std::string>& rowImages, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, kListStyle), collection_(std::move(collection)) {
    auto* images = new wxImageList(kImageSize, kImageSize, true);
    images->Add(getIconBitmap("down", kImageSize, kImageSize));
    images->Add(getIconBitmap("up", kImageSize, kImageSize));
    for (const std::string& name : rowImages) images->Add(getIconBitmap(name, kImageSize, kImageSize));
    AssignImageList(images, wxIMAGE_LIST_SMALL);

    Bind(wxEVT_LIST_ITEM_SELECTED, &ListView::onItemSelected, this);
    Bind(wxEVT_LIST_COL_CLICK, &ListView::onColumnClick, this);
    Bind(wxEVT_CONTEXT_MENU, &ListView::onContextMenu, this);
    Bind(wxEVT_MENU, &ListView::onMenu, this);

    setColumnNames(collection_->getColumnNames());
    attach();
    updateRowCount();
    updateEnabled();
    selectCurrentRow();
}

ListView::~ListView() { detach(); }

void ListView::attach() {
    model::Collection& c = *collection_;
    listeners_ = subscriptions(c.addNewListener([this] { onCollectionNew(); }),
                               c.addEditListener([this] { onCollectionEdit(); }),
                               c.addAbortListener([this] { onCollectionAbort(); }),
                               c.addStoreListener([this] { onCollectionStore(); }),
                               c.addDeleteListener([this] { onCollectionDelete(); }),
                               c.addNavigateListener([this] { onCollectionNavigate(); }),
                               c.addRefreshListener([this] { onCollectionRefresh(); }),
                               c.addDBChangedListener([this] { onCollectionDBChanged(); }));
}

void ListView::detach() { listeners_.clear(); }

void ListView::setCollection(std::shared_ptr<model::Collection> collection) {
    if (!collection || collection == collection_) return;
    detach();
    collection_ = std::move(collection);
    attach();
    drawnRecords_.clear();
    // Columns of another table would show nothing: take the new table's.
    const bool sameTable = std::all_of(columnNames_.begin(), columnNames_.end(),
                                       [&](const std::string& c) { return collection_->columnExists(c); });
    if (!sameTable || columnNames_.empty()) setColumnNames(collection_->getColumnNames());
    refreshFromCollection();
}

// ---- columns ---------------------------------------------------------------

void ListView::applyColumn(int index, bool insert) {
    const std::string& name = columnNames_[static_cast<std::size_t>(index)];
    const persistence::Table& table = collection_->getTable();
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_IMAGE);
    item.SetText(toWx(columnHeader(table, name, userColumnNames_)));
    item.SetAlign(columnAlignment(table, name) == ColumnAlignment::Right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT);
    item.SetImage(sortImage(name, collection_->getSortColumnName(), collection_->getSortAscending()));
    if (insert) {
        item.SetWidth(kDefaultColumnWidth);
        item.SetMask(item.GetMask() | wxLIST_MASK_WIDTH);
        InsertColumn(index, item);
    } else {
        SetColumn(index, item);
    }
}

void ListView::setColumnNames(const std::vector<std::string>& names) {
    if (names.size() == columnNames_.size() && GetColumnCount() == static_cast<int>(names.size())) {
        columnNames_ = names;
        for (int i = 0; i < GetColumnCount(); ++i) applyColumn(i, false);
    } else {
        std::map<std::string, int> widths;
        for (int i = 0; i < GetColumnCount() && i < static_cast<int>(columnNames_.size()); ++i)
            widths[columnNames_[static_cast<std::size_t>(i)]] = GetColumnWidth(i);
        DeleteAllColumns();
        columnNames_ = names;
        for (int i = 0; i < static_cast<int>(columnNames_.size()); ++i) {
            applyColumn(i, true);
            auto it = widths.find(columnNames_[static_cast<std::size_t>(i)]);
            if (it != widths.end()) SetColumnWidth(i, it->second);
        }
    }
    Refresh();
}

void ListView::setUserColumnNames(UserColumnNames names) {
    userColumnNames_ = std::move(names);
    for (int i = 0; i < GetColumnCount() && i < static_cast<int>(columnNames_.size()); ++i) applyColumn(i, false);
}

void ListView::updateSortImage() {
    const std::string& sortColumn = collection_->getSortColumnName();
    const bool ascending = collection_->getSortAscending();
    for (int i = 0; i < GetColumnCount() && i < static_cast<int>(columnNames_.size()); ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_IMAGE);
        GetColumn(i, item);
        const int image = sortImage(columnNames_[static_cast<std::size_t>(i)], sortColumn, ascending);
        // Setting a column lays the rows out anew, and until then the
        // toolkit ignores clicks on them: a click that toggled a check box
        // would not select its row.
        if (item.GetImage() == image) continue;
        item.SetImage(image);
        SetColumn(i, item);
    }
}

void ListView::resetColumnWidths() {
    const int count = GetColumnCount();
    if (count == 0) return;
    const int width = std::max(GetClientSize().GetWidth() / count, 1);
    for (int i = 0; i < count; ++i) SetColumnWidth(i, width);
}

bool ListView::customize() {
    ListViewChoice choice(collection_->getAllColumnNames(), columnNames_, userColumnNames_,
                          [this](const std::string& c) { return columnDisplayName(collection_->getTable(), c); });
    ListViewDialog dialog(this, std::move(choice));
    if (dialog.ShowModal() != wxID_OK) return false;
    const ListViewChoice& chosen = dialog.getChoice();
    setUserColumnNames(chosen.getUserColumnNames());
    setColumnNames(chosen.getShown());
    if (GetColumnCount() < GetClientSize().GetWidth() / kDefaultColumnWidth) resetColumnWidths();
    return true;
}

// ---- rows -------------------------------------------------------------------

std::shared_ptr<persistence::DBObject> ListView::recordOfRow(long row) const {
    auto it = drawnRecords_.find(row);
    if (it != drawnRecords_.end()) return it->second;
    if (drawnRecords_.size() >= kDrawnRecordLimit) drawnRecords_.clear();
    std::shared_ptr<persistence::DBObject> record;
    try {
        record = collection_->getObjectByNumber(row);
    } catch (const std::exception& e) {
        debug("LISTVIEW: row without record", row, e);
    }
    drawnRecords_.emplace(row, record);
    return record;
}

std::string ListView::getCellText(long row, long column) const {
    if (!showsRows() || row < 0 || row >= collection_->getSize() || column < 0 ||
        column >= static_cast<long>(columnNames_.size()))
        return {};
    return cellText(recordOfRow(row), columnNames_[static_cast<std::size_t>(column)]);
}

wxString ListView::OnGetItemText(long item, long column) const { return toWx(getCellText(item, column)); }

int ListView::OnGetItemImage(long item) const {
    if (!showsRows() || item < 0 || item >= collection_->getSize()) return -1;
    return rowImage(item);
}

void ListView::updateRowCount() {
    drawnRecords_.clear();
    const long count = showsRows() ? static_cast<long>(collection_->getSize()) : 0;
    if (GetItemCount() != count) SetItemCount(count);
}

void ListView::updateEnabled() {
    Enable(showsRows() && !collection_->isEmpty() && !collection_->getState().isEditState());
}

long ListView::getSelectedIndex() const {
    // In single selection the current row is almost always the selected
    // one; asking it first spares a scan of a long list.
    if (auto current = collection_->getCurrentNumber(); current && *current < GetItemCount() &&
                                                        GetItemState(*current, wxLIST_STATE_SELECTED))
        return static_cast<long>(*current);
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void ListView::selectCurrentRow() {
    if (!showsRows() || collection_->isEmpty()) return;
    auto current = collection_->getCurrentNumber();
    if (!current || *current >= GetItemCount()) return;
    const long row = static_cast<long>(*current);
    if (getSelectedIndex() == row) return;
    selecting_ = true;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    selecting_ = false;
    EnsureVisible(row);
}

void ListView::setSelected(long index) {
    if (!showsRows() || index < 0 || index >= GetItemCount()) return;
    const long before = getSelectedIndex();
    selecting_ = true;
    SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    selecting_ = false;
    EnsureVisible(index);
    if (before != index && collection_->getCurrentNumber() != index) collection_->setCurrentNumber(index);
}

void ListView::nextPage() {
    if (GetItemCount() == 0) return;
    setSelected(nextPageRow(getSelectedIndex(), GetTopItem(), GetCountPerPage(), GetItemCount()));
}

void ListView::prevPage() {
    if (GetItemCount() == 0) return;
    setSelected(prevPageRow(getSelectedIndex(), GetTopItem(), GetCountPerPage()));
}

void ListView::refreshFromCollection() {
    updateRowCount();
    updateEnabled();
    selectCurrentRow();
    updateSortImage();
    Refresh();
}

// ---- following the collection ----------------------------------------------

void ListView::onCollectionNew() { Enable(false); }
void ListView::onCollectionEdit() { Enable(false); }
void ListView::onCollectionAbort() { updateEnabled(); }
void ListView::onCollectionStore() {
    updateRowCount();
    updateEnabled();
    Refresh();
}
void ListView::onCollectionDelete() {
    updateRowCount();
    updateEnabled();
    Refresh();
}
void ListView::onCollectionNavigate() {
    if (followsNavigation()) selectCurrentRow();
}
void ListView::onCollectionRefresh() { refreshFromCollection(); }
void ListView::onCollectionDBChanged() { refreshFromCollection(); }

// ---- the user's actions ---------------------------------------------------------

void ListView::onItemSelected(wxListEvent& event) {
    event.Skip();
    if (selecting_) return;
    const long row = event.GetIndex();
    if (row < 0 || row >= collection_->getSize() || collection_->getCurrentNumber() == row) return;
    guarded([&] { collection_->setCurrentNumber(row); });
}

void ListView::onColumnClick(wxListEvent& event) {
    const int column = event.GetColumn();
    if (column < 0 || column >= static_cast<int>(columnNames_.size())) return;
    guarded([&] {
        auto [name, ascending] = sortAfterHeaderClick(collection_->getSortColumnName(), collection_->getSortAscending(),
                                                      columnNames_[static_cast<std::size_t>(column)]);
        collection_->setSort(name, ascending);
    });
}

std::unique_ptr<wxMenu> ListView::createContextMenu() {
    auto menu = std::make_unique<wxMenu>();
    appendSortEntries(*menu, *collection_, userColumnNames_);
    return menu;
}

void ListView::showContextMenu(const wxPoint& screenPosition) {
    std::unique_ptr<wxMenu> menu = createContextMenu();
    PopupMenu(menu.get(), screenPosition == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(screenPosition));
}

void ListView::onContextMenu(wxContextMenuEvent& event) { showContextMenu(event.GetPosition()); }

bool ListView::sortByCommand(int id) {
    if (id == ID_SORTASCENDING || id == ID_SORTDESCENDING) {
        collection_->setSortAscending(id == ID_SORTASCENDING);
        return true;
    }
    const std::string column = sortColumnOfCommand(*collection_, id);
    if (column.empty()) return false;
    collection_->setSortColumnName(column);
    return true;
}

bool ListView::handleCommand(int id) {
    if (id == ID_LISTVIEW_CUSTOMIZE) {
        customize();
        return true;
    }
    return sortByCommand(id);
}

void ListView::onMenu(wxCommandEvent& event) {
    bool handled = false;
    guarded([&] { handled = handleCommand(event.GetId()); });
    if (!handled) event.Skip();
}

void ListView::showError(const std::exception& e) {
    debug("LISTVIEW:", e);
    errormessage(this, e.what(), _I("Error"));
}

wxWindow* ListView::rowWindow() {
    // The toolkit's list is made of a header window and the row window,
    // neither with a class of its own; the header carries a fixed name.
    for (wxWindow* child : GetChildren())
        if (child->GetName() != "wxlistctrlcolumntitles") return child;
    return this;
}

// ---- configuration ------------------------------------------------------------

pugi::xml_node ListView::createConfiguration(pugi::xml_node parent) const {
    ListConfiguration configuration;
    configuration.sortColumn = collection_->getSortColumnName();
    configuration.ascending = collection_->getSortAscending();
    for (int i = 0; i < static_cast<int>(columnNames_.size()); ++i) {
        ListColumnSetting column;
        column.name = columnNames_[static_cast<std::size_t>(i)];
        if (i < GetColumnCount()) column.width = GetColumnWidth(i);
        if (auto it = userColumnNames_.find(column.name); it != userColumnNames_.end()) column.userName = it->second;
        configuration.columns.push_back(std::move(column));
    }
    return writeListConfiguration(parent, "listview", configuration);
}

void ListView::setConfiguration(pugi::xml_node element) {
    const ListConfiguration configuration = fitListConfiguration(
        readListConfiguration(element), [this](const std::string& c) { return collection_->columnExists(c); });
    if (configuration.columns.empty()) return;
    UserColumnNames userNames;
    std::vector<std::string> names;
    for (const ListColumnSetting& c : configuration.columns) {
        names.push_back(c.name);
        if (c.userName) userNames[c.name] = *c.userName;
    }
    setUserColumnNames(std::move(userNames));
    setColumnNames(names);
    // A stored sort that cannot be taken (an edit in progress, a column the
    // server refuses) keeps the collection's own; start-up shows no box.
    if (!collection_->getState().isEditState()) {
        try {
            // The file names the sort the list had; the same sort is not
            // queried again.
            if (collection_->getSort() != std::pair(configuration.sortColumn, configuration.ascending))
                collection_->setSort(configuration.sortColumn, configuration.ascending);
        } catch (const std::exception& e) {
            debug("LISTVIEW: stored sort not taken", configuration.sortColumn, e);
        }
    }
    updateSortImage();
    for (int i = 0; i < static_cast<int>(configuration.columns.size()) && i < GetColumnCount(); ++i)
        if (const auto& width = configuration.columns[static_cast<std::size_t>(i)].width) SetColumnWidth(i, *width);
}

}  // namespace vexa::gui

// A list view: the records of one collection as the rows of a virtual report
// list, one column per shown column (a column of the collection's table or
// "<relation column>.<column>"). The list holds no record data: the row
// count is the collection's size and every cell is asked of the collection
// when it is drawn, so lists of any size open at once and only drawn rows
// are ever read.
//
// The list follows its collection through the collection's listener lists:
// it is disabled while the collection is being edited or is empty, keeps
// the collection's current record selected and in view, and redraws when
// the ids, the sort or the selection change. Clicking a row makes its
// record current; clicking a column header sorts by that column.
//
// The image list holds "down" (0) and "up" (1), the header images of the
// sort direction, then the row images of the kind of list ("person" here).
//
// This is the list of the find, collection and selection dialogs;
// MainListView and RefereeListView add the table view's check boxes and the
// card's list of referring records. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>
#include <wx/listctrl.h>

#include "vexa/gui/lists/listcolumns.h"
#include "vexa/gui/lists/listconfiguration.h"
#include "vexa/core/listenerlist.h"

class wxMenu;

namespace vexa::persistence {
class DBObject;
}
namespace vexa::model {
class Collection;
}

namespace vexa::gui {

class ListView : public wxListCtrl {
public:
    static constexpr int kImageDown = 0;
    static constexpr int kImageUp = 1;
    static constexpr int kFirstRowImage = 2;
    // The width of a column that has none yet; also the share of the client
    // width below which customising resets all widths.
    static constexpr int kDefaultColumnWidth = 80;

    // A list of `collection` showing the columns of its table, with the
    // collection's current record selected.
    ListView(wxWindow* parent, std::shared_ptr<model::Collection> collection, wxWindowID id = wxID_ANY);
    // Ends the list's notifications.
    ~ListView() override;
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    model::Collection& getCollection() const { return *collection_; }
    const std::shared_ptr<model::Collection>& getCollectionPtr() const { return collection_; }
    // Follows another collection: the notifications move to it and the list
    // shows its rows with the shown columns kept.
    virtual void setCollection(std::shared_ptr<model::Collection> collection);

    // The shown columns in order; headers, alignment and sort image follow.
    // Widths stay when the number of columns is unchanged; otherwise columns
    // that stay keep theirs and new ones get kDefaultColumnWidth.
    void setColumnNames(const std::vector<std::string>& names);
    const std::vector<std::string>& getColumnNames() const { return columnNames_; }
    // The user's header texts; the headers are redrawn.
    void setUserColumnNames(UserColumnNames names);
    const UserColumnNames& getUserColumnNames() const { return userColumnNames_; }

    // The customisation dialog (ListViewDialog); on Ok the list takes the
    // chosen columns and texts. Answers whether it did.
    bool customize();

    // Selects row `index` (focused, in view) and makes its record current
    // when the selected row changed. An index outside the rows does nothing.
    void setSelected(long index);
    // The selected row, or -1.
    long getSelectedIndex() const;

    // Page navigation of the find dialog (listpaging.h); nothing without rows.
    void nextPage();
    void prevPage();

    // Gives every column the same share of the client width.
    void resetColumnWidths();

    // Appends the list's configuration element to `parent` and answers it:
    // the collection's sort, each shown column with its width and user text.
    virtual pugi::xml_node createConfiguration(pugi::xml_node parent) const;
    // Reads a configuration element (listconfiguration.h): columns that the
    // collection's table no longer has are dropped; then the user texts, the
    // columns, the collection's sort and the widths are set in that order.
    // An element left without columns changes nothing.
    virtual void setConfiguration(pugi::xml_node element);

    // The text a cell shows; "" outside the rows and columns.
    std::string getCellText(long row, long column) const;
    // The image a row shows (an index of the image list); -1 outside the rows.
    int getRowImage(long row) const { return OnGetItemImage(row); }
    // The right-click menu as it would be shown (the caller owns it).
    virtual std::unique_ptr<wxMenu> createContextMenu();
    // The window that draws the rows (the toolkit's inner window) and
    // receives their mouse events; the list itself when there is none.
    wxWindow* rowWindow();

protected:
    // For the kinds of list: `rowImages` are the icon names of the row
    // images, which get the indexes from kFirstRowImage on.
    ListView(wxWindow* parent, std::shared_ptr<model::Collection> collection, const std::vector<std::string>& rowImages,
             wxWindowID id);

    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    // The row image of `row` (an index of the image list).
    virtual int rowImage(long row) const { return kFirstRowImage; }

    // The record of a row, or nullptr; kept for the rows drawn until the
    // collection changes.
    std::shared_ptr<persistence::DBObject> recordOfRow(long row) const;

    // Whether rows are shown at all (a cleared referee list shows none).
    virtual bool showsRows() const { return true; }
    // Whether the list follows the collection's current record now.
    virtual bool followsNavigation() const { return true; }

    // Sets the row count from the collection and forgets drawn records.
    void updateRowCount();
    // Enabled exactly when rows are shown and the collection is neither
    // empty nor being edited.
    void updateEnabled();
    // Selects the current record's row when another row is selected.
    void selectCurrentRow();
    void updateSortImage();
    // Row count, enabled state, current row, sort image and redraw: what a
    // refresh of the collection asks for.
    void refreshFromCollection();

    // The collection's notifications; subclasses extend them.
    virtual void onCollectionNew();
    virtual void onCollectionEdit();
    virtual void onCollectionAbort();
    virtual void onCollectionStore();
    virtual void onCollectionDelete();
    virtual void onCollectionNavigate();
    virtual void onCollectionRefresh();
    virtual void onCollectionDBChanged();

    // A command of the right-click menu; answers whether it was handled
    // (unhandled ones go on to the parent windows).
    virtual bool handleCommand(int id);
    // The context menu at a screen position (wxDefaultPosition: from the keyboard).
    virtual void showContextMenu(const wxPoint& screenPosition);
    // Sorts the list's collection by the sort command `id` (column or
    // direction); false for other identifiers.
    bool sortByCommand(int id);

    // Runs `action`, showing what it throws as an error message, because
    // toolkit handlers must not let errors escape.
    template <class F>
    void guarded(F&& action);

private:
    void attach();
    void detach();
    void applyColumn(int index, bool insert);
    void onItemSelected(wxListEvent& event);
    void onColumnClick(wxListEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void onMenu(wxCommandEvent& event);
    void showError(const std::exception& e);

    std::shared_ptr<model::Collection> collection_;
    std::vector<std::string> columnNames_;
    UserColumnNames userColumnNames_;
    std::vector<Subscription> listeners_;
    // Set while the list selects a row itself, so that the toolkit's
    // selection event does not navigate the collection again.
    bool selecting_ = false;
    // Records of the rows drawn since the collection last changed (nullptr
    // for rows without a readable record).
    mutable std::unordered_map<long, std::shared_ptr<persistence::DBObject>> drawnRecords_;
};

template <class F>
void ListView::guarded(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        showError(e);
    }
}

}  // namespace vexa::gui

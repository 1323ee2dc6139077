// The list in the lower pane of a table view. Each row carries a check box
// image that shows whether its record is in the collection's selection;
// clicking the image, or activating the row (double click, Enter), toggles
// that membership. Its right-click menu offers the sort entries in a "Sort"
// submenu, the three selection commands and the customisation.
//
// The table view answers the selection commands with its confirmation and
// keeps its own sort menu, so the list hands those commands to the
// MainListCommands the view installs; a command without a handler is done
// by the list itself on its collection.
#pragma once

#include <functional>

#include "vexa/gui/lists/listview.h"

namespace vexa::gui {

// What the owner of a main list does for the commands of its menu; an empty
// function leaves the command to the list.
struct MainListCommands {
    std::function<void()> selectAll;
    std::function<void()> selectNone;
    std::function<void()> selectInvert;
    std::function<void()> customize;
    // A sort entry: its identifier (ID_SORTCOLUMN + column index,
    // ID_SORTASCENDING or ID_SORTDESCENDING).
    std::function<void(int id)> sort;
};

class MainListView : public ListView {
public:
    static constexpr int kImageCheckboxOff = kFirstRowImage;
    static constexpr int kImageCheckboxOn = kFirstRowImage + 1;

    MainListView(wxWindow* parent, std::shared_ptr<model::Collection> collection, wxWindowID id = wxID_ANY);

    void setCommands(MainListCommands commands) { commands_ = std::move(commands); }
    const MainListCommands& getCommands() const { return commands_; }

    // Toggles the selection membership of the record at `row`.
    void toggleSelection(long row);

    std::unique_ptr<wxMenu> createContextMenu() override;

protected:
    int rowImage(long row) const override;
    bool handleCommand(int id) override;

private:
    void onLeftDown(wxMouseEvent& event);
    void onActivated(wxListEvent& event);

    MainListCommands commands_;
};

}  // namespace vexa::gui

// The list customisation dialog "Customize listview": the columns a list
// could show but does not (left, "Column names") and the shown columns in
// order (right, "Listview"), with buttons that move columns between and
// within them and rename a shown column's header. The work itself is
// ListViewChoice's; this window only shows it and passes the buttons on.
#pragma once

#include <wx/dialog.h>

#include "vexa/gui/lists/listviewchoice.h"

class wxListBox;

namespace vexa::gui {

class ListViewDialog : public wxDialog {
public:
    // Identifiers of the dialog's own buttons (Ok and Cancel are wxID_OK and
    // wxID_CANCEL).
    enum : int { ID_ADD = wxID_HIGHEST + 101, ID_REMOVE, ID_UP, ID_DOWN, ID_CHANGE_NAME };

    // 640 by 480 pixels, resizable, centred on `parent`.
    ListViewDialog(wxWindow* parent, ListViewChoice choice);

    // The columns and texts as the user left them; what Ok hands to the list.
    const ListViewChoice& getChoice() const { return choice_; }
    wxListBox* getAvailableList() const { return available_; }
    wxListBox* getShownList() const { return shown_; }

private:
    void fill(int availableSelection, int shownSelection);
    void onAdd();
    void onRemove();
    void onUp();
    void onDown();
    void onChangeName();
    // Ok without a shown column is refused with a message; the dialog stays.
    void onOk();

    ListViewChoice choice_;
    wxListBox* available_ = nullptr;
    wxListBox* shown_ = nullptr;
};

}  // namespace vexa::gui

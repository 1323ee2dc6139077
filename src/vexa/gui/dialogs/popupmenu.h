// A popup menu as a question of the dialog seam: when the installed seam
// (dialogseam.h) implements PopupMenuSeam it picks the entry, as a script
// does; otherwise the toolkit shows the menu under the window and the user
// picks one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxMenu;
class wxWindow;

namespace vexa::gui {

class PopupMenuSeam {
public:
    virtual ~PopupMenuSeam() = default;
    // The label of the entry picked from `labels` (the menu's enabled
    // entries, as shown), or none when the menu is dismissed.
    virtual std::optional<std::string> choosePopupEntry(const std::vector<std::string>& labels) = 0;
};

// Shows `menu` at `position` of `window` and answers the id of the picked
// entry, wxID_NONE when none was picked.
int popupMenuSelection(wxWindow& window, wxMenu& menu, const wxPoint& position);

}  // namespace vexa::gui

/*
 * Gets a menu choice from the dialog seam when that also implements PopupMenuSeam, otherwise from
 * the toolkit, and returns a menu item id either way.
 */
#include "vexa/gui/dialogs/popupmenu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace vexa::gui {

int popupMenuSelection(wxWindow& window, wxMenu& menu, const wxPoint& position) {
    auto* seam = dynamic_cast<PopupMenuSeam*>(&dialogSeam());
    if (!seam) return window.GetPopupMenuSelectionFromUser(menu, position);
    std::vector<std::string> labels;
    std::vector<int> ids;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        // Labels and ids are filled in step, so a position in one fits the other; entries inside
        // submenus are not offered.
        if (item->IsSeparator() || item->IsSubMenu() || !item->IsEnabled()) continue;
        labels.push_back(fromWx(item->GetItemLabelText()));
        ids.push_back(item->GetId());
    }
    const std::optional<std::string> picked = seam->choosePopupEntry(labels);
    if (!picked) return wxID_NONE;
    // When labels repeat, the first one's id is returned.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == *picked) return ids[i];
    return wxID_NONE;
}

}  // namespace vexa::gui

/*
 * Puts an icon in the system tray and routes its double click and its menu to the two callbacks
 * given at creation. The window's iconise handler and this object share one flag, which starts
 * true and turns false on removal. While it is true an iconised window is hidden; afterwards
 * iconising works as usual.
 */
#include "vexa/gui/shell/trayicon.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

std::unique_ptr<TrayIcon> TrayIcon::create(wxFrame& window, std::function<void()> restore,
                                           std::function<void()> close) {
    if (!wxTaskBarIcon::IsAvailable()) {
        debug("No system tray: the window keeps its task-bar button");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<TrayIcon>(new TrayIcon(window, std::move(restore), std::move(close)));
}

TrayIcon::TrayIcon(wxFrame& window, std::function<void()> restore, std::function<void()> close)
    : icon_(std::make_unique<wxTaskBarIcon>()), restore_(std::move(restore)), close_(std::move(close)) {
    icon_->SetIcon(getIcon("logo", 16, 16), toWx(kAppName));
    icon_->Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { restore_(); });
    icon_->Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) {
        wxMenu menu;
        menu.Append(TBMENU_RESTORE, toWx(_I("Open")));
        menu.Append(TBMENU_CLOSE, toWx(_I("Close")));
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (e.GetId() == TBMENU_RESTORE) restore_();
            else close_();
        });
        icon_->PopupMenu(&menu);
    });
    // The window's own handler: it stays bound as long as the window lives,
    // and hides the window only while an icon is in the tray.
    std::shared_ptr<bool> inTray = inTray_;
    // Captures the window and a copy of the shared pointer but not this, so the handler can still
    // run after the tray object is gone. Skip lets other iconise handlers see the event too.
    window.Bind(wxEVT_ICONIZE, [&window, inTray](wxIconizeEvent& e) {
        if (e.IsIconized() && *inTray) window.Hide();
        e.Skip();
    });
}

TrayIcon::~TrayIcon() { remove(); }

void TrayIcon::remove() {
    *inTray_ = false;
    if (icon_ && icon_->IsIconInstalled()) icon_->RemoveIcon();
}

}  // namespace vexa::gui

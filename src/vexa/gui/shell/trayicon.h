// The main window's icon in the system tray, used instead of a task-bar
// button when the settings ask for it ("minmizedtask"). A double click and
// the menu entry "Open" bring the window back; "Close" closes it. The
// iconised window hides itself while the icon is there.
#pragma once

#include <functional>
#include <memory>

class wxFrame;
class wxTaskBarIcon;

namespace vexa::gui {

class TrayIcon {
public:
    // None when the desktop has no system tray (logged). `window` must
    // outlive the icon; `restore` and `close` run on the GUI thread.
    static std::unique_ptr<TrayIcon> create(wxFrame& window, std::function<void()> restore,
                                            std::function<void()> close);
    ~TrayIcon();

    // Takes the icon out of the tray; the object may then go.
    void remove();

private:
    TrayIcon(wxFrame& window, std::function<void()> restore, std::function<void()> close);

    std::unique_ptr<wxTaskBarIcon> icon_;
    std::function<void()> restore_;
    std::function<void()> close_;
    // Whether the icon is in the tray; shared with the window's handler,
    // which may outlive this object.
    std::shared_ptr<bool> inTray_ = std::make_shared<bool>(true);
};

}  // namespace vexa::gui

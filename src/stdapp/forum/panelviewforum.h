// The forum page of the main window: a panel view filled by a web browser.
// With the setting `connect_internet` on (and a forum address built in) it
// shows the maker's forum; otherwise the local page
// "data/html/forum-uitgeschakeld.html" of the installation, which says how
// to switch it on. Without a browser component the panel says so and the
// log has the reason.
#pragma once

#include <string>

#include "vexa/gui/shell/panelview.h"

namespace vexa::gui {
class BrowserPanel;
}

namespace stdapp::forum {

// The forum's address, a setting of the build (TESSIVO_FORUM_URL); may be
// empty.
std::string forumAddress();

// What the forum page shows: the forum's address when `connectInternet`
// and an address is built in, else the local page below `baseDirectory`.
std::string forumPage(bool connectInternet, const std::string& address, const std::string& baseDirectory);

class PanelViewForum : public vexa::gui::PanelView {
public:
    PanelViewForum(vexa::gui::ViewFrame* viewFrame, vexa::gui::Frame* mainWindow, std::string name);

    vexa::gui::BrowserPanel* getBrowserPanel() const { return browser_; }
    // The page the panel was sent to.
    const std::string& getPage() const { return page_; }

private:
    vexa::gui::BrowserPanel* browser_ = nullptr;
    std::string page_;
};

}  // namespace stdapp::forum

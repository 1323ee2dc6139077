/*
 * Chooses one page when the panel is built and sends the browser there. The setting is read only
 * in the constructor, so a later change shows up in the next panel built.
 */
#include "stdapp/forum/panelviewforum.h"

#include <filesystem>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/settings.h"
#include "vexa/gui/dialogs/browserdialog.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace stdapp::forum {

std::string forumPage(bool connectInternet, const std::string& address, const std::string& baseDirectory) {
    if (connectInternet && !address.empty()) return address;
    return (std::filesystem::path(baseDirectory) / "data" / "html" / "forum-uitgeschakeld.html").string();
}

PanelViewForum::PanelViewForum(vexa::gui::ViewFrame* viewFrame, vexa::gui::Frame* mainWindow, std::string name)
    : PanelView(viewFrame, mainWindow, std::move(name)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    browser_ = new vexa::gui::BrowserPanel(this);
    sizer->Add(browser_, 1, wxEXPAND);
    SetSizer(sizer);
    bool online = false;
    try {
        // Only the exact text "True" counts as online; a missing setting, any other spelling or a
        // failed read leads to the local page.
        online = vexa::getSetting("connect_internet").value_or("") == "True";
    } catch (const std::exception& e) {
        vexa::debug("The setting connect_internet could not be read:", e.what());
    }
    page_ = forumPage(online, forumAddress(), vexa::baseDirectory().string());
    // page_ is set before this test, so getPage() also answers when there is no browser.
    if (!browser_->browser()) {
        vexa::debug("The forum page has no web browser component; it would show", page_);
        return;
    }
    browser_->goTo(page_);
}

}  // namespace stdapp::forum

/*
 * Shows a page in an embedded web view. BrowserDialog first writes its HTML to a temporary file,
 * then creates the panel and has goTo load that file by its path. Without an engine browser_ stays
 * null, a label takes the view's place and goTo returns without doing anything.
 */
#include "vexa/gui/dialogs/browserdialog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "vexa/core/errors.h"
#include "vexa/core/platform.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

BrowserPanel::BrowserPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) {
        browser_ = wxWebView::New(this, wxID_ANY);
    }
    if (browser_) {
        sizer->Add(browser_, 1, wxEXPAND);
    } else {
        auto* label = new wxStaticText(this, wxID_ANY, wxString());
        label->SetLabelText(toWx(_I("No web browser component is available to show this page.")));
        sizer->Add(label, 0, wxALL, 10);
    }
    SetSizer(sizer);
}

void BrowserPanel::goTo(const std::string& url) {
    if (!browser_) return;
    if (looksLikeUrl(url)) {
        browser_->LoadURL(toWx(url));
    } else {
        // A relative path is resolved against the working directory first, because a file URL has
        // to carry the full path.
        wxFileName file(toWx(url));
        file.MakeAbsolute();
        browser_->LoadURL(wxFileName::FileNameToURL(file));
    }
}

std::filesystem::path writeTemporaryHtml(const std::string& html) {
    std::string pattern = (tempDirectory() / "tvo-XXXXXX.html").string();
    // The 5 is the length of ".html", which mkstemps leaves alone while it replaces the six X's
    // before it. It edits the string in place, so pattern then holds the real file name that is
    // returned.
    const int fd = ::mkstemps(pattern.data(), 5);
    if (fd < 0) throw IOError(format(_I("Could not create a temporary file: %s"), std::strerror(errno)));
    std::size_t written = 0;
    while (written < html.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts at
        // offset 4096 with 5904 left. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, html.data() + written, html.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is fetched before close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            throw IOError(format(_I("Could not create a temporary file: %s"), reason));
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return pattern;
}

BrowserDialog::BrowserDialog(wxWindow* parent, const std::string& html)
    : wxDialog(parent, wxID_ANY, toWx(_I("Order overview")), wxDefaultPosition, wxSize(800, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX) {
    file_ = writeTemporaryHtml(html);
    panel_ = new BrowserPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel_, 1, wxEXPAND);
    SetSizer(sizer);
    SetSize(wxSize(800, 600));
    panel_->goTo(file_.string());
    CentreOnScreen();
}

}  // namespace vexa::gui

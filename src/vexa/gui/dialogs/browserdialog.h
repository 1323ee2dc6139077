// The embedded browser: a panel holding the platform's web engine, and a
// dialog that shows a page of HTML in it (order overviews). The dialog writes
// the HTML into a temporary ".html" file and lets the engine load that file;
// the file is left behind for the system's temporary-file cleaning.
#pragma once

#include <filesystem>
#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

class wxWebView;

namespace vexa::gui {

class BrowserPanel : public wxPanel {
public:
    explicit BrowserPanel(wxWindow* parent);

    // Navigates to a web address, or to a file when `url` is a file path.
    void goTo(const std::string& url);

    // The engine; null when the platform has none (the panel then says so).
    wxWebView* browser() const { return browser_; }

private:
    wxWebView* browser_ = nullptr;
};

// Writes `html` into a new temporary file with suffix ".html" in the
// temporary directory and answers its path; throws IOError when that fails.
std::filesystem::path writeTemporaryHtml(const std::string& html);

class BrowserDialog : public wxDialog {
public:
    // "Order overview", 800 by 600, resizable, with maximise and minimise boxes.
    BrowserDialog(wxWindow* parent, const std::string& html);

    const std::filesystem::path& htmlFile() const { return file_; }
    BrowserPanel* panel() const { return panel_; }

private:
    std::filesystem::path file_;
    BrowserPanel* panel_ = nullptr;
};

}  // namespace vexa::gui

// The window of one view. The main window holds all of them in its view
// area and shows one at a time; each keeps its own tool bar, status bar and
// menu bar, and the main window installs the menu bar of the view window on
// screen. A title strip names the view and carries the close box, which
// means "Back".
#pragma once

#include <functional>
#include <string>

#include <wx/panel.h>

class wxMenuBar;
class wxStatusBar;
class wxToolBar;
class wxBoxSizer;
class wxStaticText;

namespace vexa::gui {

class ViewFrame : public wxPanel {
public:
    // `onClose` runs when the user presses the close box.
    ViewFrame(wxWindow* viewArea, const std::string& title, std::function<void()> onClose);
    ~ViewFrame() override;

    const std::string& getTitle() const { return title_; }

    // The window the view puts its content in (fills the frame).
    wxPanel* getContentArea() const { return content_; }
    // Puts `content` (a child of the content area) in the content area.
    void setContent(wxWindow* content);

    // The tool bar, made on first use above the content.
    wxToolBar* getToolBar();
    wxToolBar* findToolBar() const { return toolBar_; }
    // The status bar, made on first use below the content.
    wxStatusBar* getStatusBar();
    void setStatusText(const std::string& text, int field = 0);

    // The view's menu bar; the view frame owns it while no window shows it.
    void setMenuBar(wxMenuBar* menuBar);
    wxMenuBar* getMenuBar() const { return menuBar_; }

    // Presses the close box.
    void closeView();

private:
    std::string title_;
    std::function<void()> onClose_;
    wxBoxSizer* sizer_ = nullptr;
    wxPanel* content_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
    wxStatusBar* statusBar_ = nullptr;
    wxMenuBar* menuBar_ = nullptr;
};

}  // namespace vexa::gui

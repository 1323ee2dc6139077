/*
 * Lays out the main window as a tree and a notebook with a welcome page, then listens for a second
 * start of the program. That signal is passed to the window's own event loop, where OnChange()
 * brings the window to the front.
 */
#include "vexa/gui/frame.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "vexa/core/globals.h"
#include "vexa/gui/icons.h"

namespace vexa::gui {

Frame::Frame(pugi::xml_node /*panelViews*/, bool noTaskbar)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kAppName), wxDefaultPosition, wxSize(1024, 700),
              wxDEFAULT_FRAME_STYLE | (noTaskbar ? wxFRAME_NO_TASKBAR : 0)) {
    SetIcons(getProgramIcons());
    auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
    auto* tree = new wxTreeCtrl(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT);
    tree->AddRoot(wxString::FromUTF8(kAppName));
    auto* views = new wxNotebook(splitter, wxID_ANY);
    auto* welcome = new wxPanel(views);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(welcome, wxID_ANY, wxString::FromUTF8(std::string(kAppName) + " " + kProgramVersion)),
               0, wxALL, 20);
    welcome->SetSizer(sizer);
    views->AddPage(welcome, wxString::FromUTF8(kAppName));
    splitter->SplitVertically(tree, views, 220);
    // A minimum above zero also keeps the user from closing a pane by dragging the sash to the
    // edge.
    splitter->SetMinimumPaneSize(80);
    CreateStatusBar();
    Centre();

    if (RunningCopy* copy = runningCopy()) {
        // The callback only queues OnChange(), so the window is touched from the event loop and
        // not from within the listener.
        wakeUpListener_ = std::make_unique<WakeUpListener>(copy->wakeUpEvent(), [this] { CallAfter(&Frame::OnChange); });
        wakeUpListener_->start();
    }
}

Frame::~Frame() {
    // The listener posts to this window: end it first.
    wakeUpListener_.reset();
}

void Frame::OnChange() {
    // Restored and shown first, since raising alone does not bring back a minimised or hidden
    // window.
    if (IsIconized()) Iconize(false);
    if (!IsShown()) Show();
    Raise();
}

}  // namespace vexa::gui

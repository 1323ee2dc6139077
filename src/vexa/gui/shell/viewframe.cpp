/*
 * Lays out one view's window as a vertical stack: title strip, optional tool bar, content and
 * optional status bar. The two bars are created when first asked for and put at fixed places in
 * the stack, so the order of the requests does not matter. The menu bar is not part of this
 * layout; it is only kept here, and deleted here if no frame has it. Closing just calls the
 * callback, and what happens to the window is up to its owner.
 */
#include "vexa/gui/shell/viewframe.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

ViewFrame::ViewFrame(wxWindow* viewArea, const std::string& title, std::function<void()> onClose)
    : wxPanel(viewArea, wxID_ANY), title_(title), onClose_(std::move(onClose)) {
    sizer_ = new wxBoxSizer(wxVERTICAL);

    auto* strip = new wxPanel(this, wxID_ANY);
    strip->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    auto* stripSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(strip, wxID_ANY, toWx(title));
    label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
    label->SetFont(label->GetFont().Bold());
    // Proportion 1 stretches the label and so pushes the close box to the right edge.
    stripSizer->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* closeBox = new wxBitmapButton(strip, wxID_CLOSE, wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON),
                                        wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    closeBox->SetToolTip(toWx(_I("Back")));
    closeBox->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { closeView(); });
    stripSizer->Add(closeBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
    strip->SetSizer(stripSizer);
    sizer_->Add(strip, 0, wxEXPAND);

    content_ = new wxPanel(this, wxID_ANY);
    content_->SetSizer(new wxBoxSizer(wxVERTICAL));
    sizer_->Add(content_, 1, wxEXPAND);
    SetSizer(sizer_);
}

ViewFrame::~ViewFrame() {
    // A menu bar that no window shows is still ours.
    if (menuBar_ && !menuBar_->GetFrame()) delete menuBar_;
}

void ViewFrame::setContent(wxWindow* content) {
    // Passing false takes the former content out of the sizer without destroying its window, which
    // stays a child of its parent.
    content_->GetSizer()->Clear(false);
    content_->GetSizer()->Add(content, 1, wxEXPAND);
    content_->Layout();
}

wxToolBar* ViewFrame::getToolBar() {
    if (!toolBar_) {
        toolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
        // Index 0 is the title strip, so index 1 lands between strip and content even when a
        // status bar already exists.
        sizer_->Insert(1, toolBar_, 0, wxEXPAND);
        Layout();
    }
    return toolBar_;
}

wxStatusBar* ViewFrame::getStatusBar() {
    if (!statusBar_) {
        statusBar_ = new wxStatusBar(this, wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE);
        // Appending puts the bar below the content, whether or not a tool bar has been inserted.
        sizer_->Add(statusBar_, 0, wxEXPAND);
        Layout();
    }
    return statusBar_;
}

// Creates the status bar if there is none yet.
void ViewFrame::setStatusText(const std::string& text, int field) { getStatusBar()->SetStatusText(toWx(text), field); }

void ViewFrame::setMenuBar(wxMenuBar* menuBar) {
    // Setting the same bar again must not delete it, and a bar attached to a frame belongs to that
    // frame.
    if (menuBar_ && menuBar_ != menuBar && !menuBar_->GetFrame()) delete menuBar_;
    menuBar_ = menuBar;
}

void ViewFrame::closeView() {
    if (onClose_) onClose_();
}

}  // namespace vexa::gui

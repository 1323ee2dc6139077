/*
 * Builds a progress window once, in its constructor, and then changes only its status text and
 * gauge position. Both setters end in Update(), which paints the invalidated area immediately
 * instead of waiting for the event loop.
 */
#include "vexa/gui/dialogs/gaugedialog.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"

namespace vexa::gui {

GaugeDialog::GaugeDialog(wxWindow* parent, const std::string& title, int gaugeRange,
                         const std::string& versionNumber)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    wxBitmap splash = loadImage("splash.png");
    if (splash.IsOk()) {
        if (!versionNumber.empty()) {
            wxMemoryDC dc(splash);
            dc.SetFont(GetFont());
            dc.SetTextForeground(*wxWHITE);
            dc.DrawText(toWx(versionNumber), 4, 2);
            // The bitmap must leave the memory DC before a control uses it.
            dc.SelectObject(wxNullBitmap);
        }
        top->Add(new wxStaticBitmap(this, wxID_ANY, splash), 0, wxALIGN_CENTER_HORIZONTAL);
    }
    status_ = new wxStaticText(this, wxID_ANY, wxString());
    // SetLabelText shows an "&" in the title literally, where SetLabel would make it a mnemonic.
    status_->SetLabelText(toWx(title));
    top->Add(status_, 0, wxEXPAND | wxALL, 5);
    // A range of zero or less becomes 1.
    gauge_ = new wxGauge(this, wxID_ANY, std::max(1, gaugeRange), wxDefaultPosition, wxSize(300, 30));
    top->Add(gauge_, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(top);
    CentreOnScreen();
}

void GaugeDialog::setValue(int n) {
    // With a range of 10, -3 gives 0 and 12 gives 10.
    gauge_->SetValue(std::clamp(n, 0, gauge_->GetRange()));
    Refresh();
    Update();
}

void GaugeDialog::setText(const std::string& text) {
    status_->SetLabelText(toWx(text));
    Layout();
    Refresh();
    Update();
}

}  // namespace vexa::gui

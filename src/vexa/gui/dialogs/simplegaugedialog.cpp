/*
 * Builds a dialog with a message above a gauge and moves the gauge on request, held between 0 and
 * its range.
 */
#include "vexa/gui/dialogs/simplegaugedialog.h"

#include <algorithm>

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "vexa/gui/dialogs/wxtext.h"

namespace vexa::gui {

SimpleGaugeDialog::SimpleGaugeDialog(wxWindow* parent, const std::string& title, const std::string& message,
                                     int gaugeRange)
    : wxDialog(parent, wxID_ANY, toWx(title)) {
    auto* label = new wxStaticText(this, wxID_ANY, wxString());
    // Set separately because SetLabelText shows '&' literally, while the constructor would read it
    // as a mnemonic.
    label->SetLabelText(toWx(message));
    // A count of zero or less still gives a gauge with range 1.
    gauge_ = new wxGauge(this, wxID_ANY, std::max(1, gaugeRange), wxDefaultPosition, wxSize(300, 15),
                         wxGA_HORIZONTAL | wxGA_SMOOTH);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxALL, 10);
    top->Add(gauge_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnScreen();
}

void SimpleGaugeDialog::setValue(int n) {
    gauge_->SetValue(std::clamp(n, 0, gauge_->GetRange()));
    Update();
}

}  // namespace vexa::gui

// A message line above a smooth gauge, for work that takes a while.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxGauge;

namespace vexa::gui {

class SimpleGaugeDialog : public wxDialog {
public:
    SimpleGaugeDialog(wxWindow* parent, const std::string& title, const std::string& message, int gaugeRange);

    // Values outside the range are held at its ends; drawn at once.
    void setValue(int n);

    wxGauge* gauge() const { return gauge_; }

private:
    wxGauge* gauge_ = nullptr;
};

}  // namespace vexa::gui

// The start-up progress window: the splash image (with the version number
// drawn at its top-left corner), a status line and a gauge. Shown without
// blocking; each change is drawn at once because start-up keeps the event
// loop busy.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

namespace vexa::gui {

class GaugeDialog : public wxDialog {
public:
    // The status line starts as `title`; `versionNumber` may be empty.
    GaugeDialog(wxWindow* parent, const std::string& title, int gaugeRange, const std::string& versionNumber = "");

    // Values outside the range are held at its ends.
    void setValue(int n);
    void setText(const std::string& text);

    wxGauge* gauge() const { return gauge_; }
    wxStaticText* statusText() const { return status_; }

private:
    wxGauge* gauge_ = nullptr;
    wxStaticText* status_ = nullptr;
};

}  // namespace vexa::gui

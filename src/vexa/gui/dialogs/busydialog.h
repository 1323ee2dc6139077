// "Busy Dialog": one line telling the user to wait while the program works.
// Not tied to its parent, so it stays up while the parent is busy or hidden.
// The main window shows it through startBusyWait and endBusyWait.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxStaticText;

namespace vexa::gui {

class BusyDialog : public wxDialog {
public:
    // With the message "Please wait...".
    explicit BusyDialog(wxWindow* parent);
    BusyDialog(wxWindow* parent, const std::string& message);

    void setText(const std::string& message);
    std::string text() const;

private:
    wxStaticText* label_ = nullptr;
};

}  // namespace vexa::gui

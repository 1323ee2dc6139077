/*
 * Provides a modal text preview and a wait loop that keeps the screen painted while work runs on
 * another thread. The loop polls a future and handles pending paint events between polls, so the
 * caller is blocked but the notice still appears.
 */
#include "vexa/gui/reporting/reportwindows.h"

#include <chrono>
#include <future>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

void showReportPreview(wxWindow* parent, const std::string& title, const std::string& text) {
    wxDialog dialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxSize(500, 400),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* field = new wxTextCtrl(&dialog, wxID_ANY, toWx(text), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY);
    auto* ok = new wxButton(&dialog, wxID_OK, toWx(_I("OK")));
    ok->SetDefault();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 1, wxEXPAND | wxALL, 5);
    sizer->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    dialog.SetSizer(sizer);
    dialog.SetSize(wxSize(500, 400));
    dialog.CentreOnScreen();
    dialog.ShowModal();
}

template <typename Result>
Result whileBusy(wxWindow* parent, const std::string& message, std::function<Result()> work) {
    BusyDialog busy(parent, message);
    busy.Show();
    // The async policy is essential: a deferred task would never report ready to wait_for, and the
    // loop below would not end.
    auto running = std::async(std::launch::async, std::move(work));
    // Each round waits at most 30 ms. User input stays queued meanwhile, so a button cannot be
    // pressed twice.
    while (running.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready)
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    busy.Hide();
    return running.get();
}

// The template's body is visible only here, so another result type needs a line here and one in
// the header.
template bool whileBusy<bool>(wxWindow*, const std::string&, std::function<bool()>);
template int whileBusy<int>(wxWindow*, const std::string&, std::function<int()>);

}  // namespace vexa::gui

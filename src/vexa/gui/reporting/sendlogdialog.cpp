/*
 * Asks for a reason, then mails the log files from a helper thread and optionally empties them.
 * The OK button and direct callers share send, which checks the reason, does the work behind a
 * busy notice, reports a failure and closes the dialog through finish.
 */
#include "vexa/gui/reporting/sendlogdialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/reporting/reportwindows.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

SendLogDialog::SendLogDialog(wxWindow* parent, const ReportSender& sender)
    : wxDialog(parent, wxID_ANY, toWx(_I("Send logfiles")), wxDefaultPosition, wxSize(335, 155)),
      sender_(sender),
      contact_(supportContact()),
      send_(smtpMultipartSender()) {
    auto* label = new wxStaticText(this, wxID_ANY, toWx(_I("Please enter the reason why you're sending the logfiles")));
    reason_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(305, -1));
    emptyLogs_ = new wxCheckBox(this, wxID_ANY, toWx(_I("Make logfiles empty after sending")));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, toWx(_I("&Ok")), wxDefaultPosition, wxSize(100, -1));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, toWx(_I("&Cancel")), wxDefaultPosition, wxSize(100, -1)), 0,
                 wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(label, 0, wxALL, 5);
    top->Add(reason_, 0, wxLEFT | wxRIGHT, 5);
    top->Add(emptyLogs_, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(top);
    const wxSize best = GetBestSize();
    // The fixed size is a minimum, so long translations are not cut off: a best size of 400 x 140
    // gives 400 x 155.
    SetSize(wxSize(std::max(335, best.GetWidth()), std::max(155, best.GetHeight())));
    ok->SetDefault();
    // The handler does not skip the event, so the toolkit's own OK handling, which would end the
    // dialog, does not run. send can therefore keep it open when the reason is missing.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { send(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_CANCEL); }, wxID_CANCEL);
    CentreOnParent();
    reason_->SetFocus();
}

void SendLogDialog::finish(int code) {
    // EndModal is valid only in a modal loop; a modeless dialog stores its code and hides.
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}

bool SendLogDialog::send() {
    const std::string reason = fromWx(reason_->GetValue());
    // Only a truly empty field is refused; blanks count as a reason.
    if (reason.empty()) {
        errormessage(this, "You need to enter a reason to send your logfiles.", _I("Send logfiles"));
        return false;
    }
    std::string failure;
    // `reason` and `failure` are captured by reference, which works because whileBusy returns only
    // after the work has ended. The check box is read in the capture list, on the GUI thread, as
    // controls must not be used from the helper.
    const bool sent = whileBusy<bool>(
        this, format(_I("Please wait while %s is sending your logfiles, this could take some time..."), kAppName),
        [&, contact = contact_, sender = sender_, send = send_, empty = emptyLogs_->GetValue()] {
            try {
                sendLogFiles(contact, sender, reason, send);
                // Reached only when sendLogFiles did not throw, so a failed mail leaves the log
                // files intact.
                if (empty) emptyLogFiles();
                return true;
            } catch (const std::exception& e) {
                // The text is kept for the GUI thread, which logs it and shows the message after
                // the wait.
                failure = e.what();
                return false;
            }
        });
    if (!sent) {
        debug("Error sending logfiles:\n" + failure);
        errormessage(this, "Unable to send logfiles. Are you connected to the internet?", _I("Send logfiles"));
    }
    // The fields are reset after success and failure alike, so a dialog object that is shown again
    // starts blank.
    reason_->Clear();
    emptyLogs_->SetValue(false);
    finish(sent ? wxID_OK : wxID_CANCEL);
    return sent;
}

void showSendLogDialog(wxWindow* parent, const std::string& userName) {
    SendLogDialog dialog(parent, {userName, ""});
    dialog.ShowModal();
}

}  // namespace vexa::gui

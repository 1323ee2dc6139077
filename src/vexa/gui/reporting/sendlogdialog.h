// "Send logfiles" (Help > Send Logfiles): the user types why, and the log
// files with the two configuration files go by mail to the maker's support
// (errorreport.h builds and sends the mail). The dialog closes after every
// attempt; a failure is told and logged.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "vexa/gui/reporting/errorreport.h"

class wxCheckBox;
class wxTextCtrl;

namespace vexa::gui {

class SendLogDialog : public wxDialog {
public:
    SendLogDialog(wxWindow* parent, const ReportSender& sender);

    // What "&Ok" does; answers whether the mail was sent (false also when
    // no reason was given, and the dialog then stays open).
    bool send();

    // Replace the build's contact or the SMTP delivery (tests).
    void setSupportContact(SupportContact contact) { contact_ = std::move(contact); }
    void setMailSender(MultipartSender sender) { send_ = std::move(sender); }

    wxTextCtrl* reasonField() const { return reason_; }
    wxCheckBox* emptyLogsBox() const { return emptyLogs_; }

private:
    void finish(int code);

    ReportSender sender_;
    SupportContact contact_;
    MultipartSender send_;
    wxTextCtrl* reason_ = nullptr;
    wxCheckBox* emptyLogs_ = nullptr;
};

// Shows the dialog modally on `parent` for the logged-in user `userName`.
void showSendLogDialog(wxWindow* parent, const std::string& userName);

}  // namespace vexa::gui

// The exception dialog ("Error screen"): shows an error that no code
// handled, lets the user add a comment, preview the report built from both
// and mail it to the maker. A failed send keeps the dialog open with the
// comment, so nothing written is lost. The report itself is errorreport.h.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "vexa/gui/reporting/errorreport.h"

class wxTextCtrl;

namespace vexa::gui {

class ExceptionDialog : public wxDialog {
public:
    enum { ID_VIEW_REPORT = wxID_HIGHEST + 111, ID_SEND_REPORT = wxID_HIGHEST + 112 };

    // Logs the error and builds the dialog, centred on the screen; it is not shown.
    ExceptionDialog(wxWindow* parent, const std::string& errorText, const ReportSender& sender);

    // The report as it would be sent now.
    std::string reportText() const;
    // What "Send report" does: sends the report; on success the dialog ends
    // with OK, else the user is told and the dialog stays. Answers whether it was sent.
    bool sendReport();

    // Replace the build's contact or the SMTP delivery (tests).
    void setSupportContact(SupportContact contact) { contact_ = std::move(contact); }
    void setMailSender(MailSender sender) { send_ = std::move(sender); }

    wxTextCtrl* errorField() const { return error_; }
    wxTextCtrl* commentField() const { return comment_; }

private:
    void OnHelp(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnViewReport(wxCommandEvent& event);
    void OnSend(wxCommandEvent& event);
    void finish(int code);

    std::string errorText_;
    ReportSender sender_;
    SupportContact contact_;
    MailSender send_;
    wxTextCtrl* error_ = nullptr;
    wxTextCtrl* comment_ = nullptr;
};

}  // namespace vexa::gui

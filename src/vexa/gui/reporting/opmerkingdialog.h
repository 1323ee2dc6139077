// The feedback dialog ("Comment window", Help > Send Feedback): the user
// writes a comment, may preview the report built from it and sends it to the
// maker's support address. When sending fails the dialog stays open with the
// text, so nothing written is lost.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "vexa/gui/reporting/feedbackreport.h"
#include "vexa/gui/reporting/supportcontact.h"

class wxTextCtrl;

namespace vexa::gui {

class OpmerkingDialog : public wxDialog {
public:
    // Button identifiers beyond the toolkit's Help and Close.
    enum { ID_VIEW_REPORT = wxID_HIGHEST + 101, ID_SEND = wxID_HIGHEST + 102 };

    OpmerkingDialog(wxWindow* parent, const std::string& senderName, const std::string& senderEmail);

    // The report as it would be sent now.
    std::string reportText() const;

    // Replace the build's contact or the SMTP delivery (tests).
    void setSupportContact(SupportContact contact) { contact_ = std::move(contact); }
    void setMailSender(MailSender sender) { send_ = std::move(sender); }

    wxTextCtrl* commentField() const { return comments_; }

private:
    void OnHelp(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnViewReport(wxCommandEvent& event);
    void OnSend(wxCommandEvent& event);
    void finish(int code);

    std::string senderName_;
    std::string senderEmail_;
    SupportContact contact_;
    MailSender send_;
    wxTextCtrl* comments_ = nullptr;
};

}  // namespace vexa::gui

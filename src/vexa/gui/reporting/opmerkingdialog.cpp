/*
 * Collects a comment, builds the report text from it on demand and mails it from a helper thread
 * while the dialog waits. Preview and sending both go through reportText, so they share one
 * layout. The contact and the mail sender are fetched when the dialog is constructed and used from
 * the members afterwards. Every way of closing ends in finish, which serves modal and modeless use
 * alike.
 */
#include "vexa/gui/reporting/opmerkingdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/globals.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/reporting/reportwindows.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The telephone line is added only when a number is set, so users never see the sentence with a
// gap in it.
std::string invitation(const SupportContact& contact) {
    std::string text = _I("We welcome your comments, complaints, suggestions or feedback of any kind. "
                          "Write them below and press Send.");
    if (!contact.phone.empty()) text += "\n" + format(_I("You can also call us at %s."), contact.phone);
    return text;
}

}  // namespace

// The contact is copied here, so a later replaceSupportContact does not reach an open dialog.
// setSupportContact changes where the mail goes, but not the invitation, whose text is fixed
// during construction.
OpmerkingDialog::OpmerkingDialog(wxWindow* parent, const std::string& senderName, const std::string& senderEmail)
    : wxDialog(parent, wxID_ANY, toWx(_I("Comment window")), wxDefaultPosition, wxSize(600, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      senderName_(senderName),
      senderEmail_(senderEmail),
      contact_(supportContact()),
      send_(smtpMailSender()) {
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap picture = loadImage("splash2.png");
    // The picture is optional: if it cannot be loaded, the invitation takes the full width.
    if (picture.IsOk()) head->Add(new wxStaticBitmap(this, wxID_ANY, picture), 0, wxALL, 5);
    // A read-only text control without a border, in the dialog's own colour, looks like a label
    // but can wrap and scroll a long translation.
    auto* invite = new wxTextCtrl(this, wxID_ANY, toWx(invitation(contact_)), wxDefaultPosition, wxSize(-1, 90),
                                  wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    invite->SetBackgroundColour(GetBackgroundColour());
    head->Add(invite, 1, wxEXPAND | wxALL, 5);

    auto* label = new wxStaticText(this, wxID_ANY, toWx(_I("Comments:")));
    // This prompt is the field's real content, not a hint drawn over it, so reportText includes it
    // until the user replaces it.
    comments_ = new wxTextCtrl(this, wxID_ANY, toWx(_I("You can place Comments, suggestions or complaints here")),
                               wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, toWx(_I("&Help"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CLOSE, toWx(_I("&Close"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_VIEW_REPORT, toWx(_I("&View comment report"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_SEND, toWx(_I("&Send"))), 0, wxALL, 5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, 0, wxEXPAND);
    top->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // Proportion 1 gives the comment field all the extra height when the dialog is resized.
    top->Add(comments_, 1, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(top);
    SetSize(wxSize(600, 480));

    Bind(wxEVT_BUTTON, &OpmerkingDialog::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &OpmerkingDialog::OnClose, this, wxID_CLOSE);
    Bind(wxEVT_BUTTON, &OpmerkingDialog::OnViewReport, this, ID_VIEW_REPORT);
    Bind(wxEVT_BUTTON, &OpmerkingDialog::OnSend, this, ID_SEND);
    // An accelerator arrives as a menu event, not a button event, which is why OnHelp is bound a
    // second time below under the same identifier.
    wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &f1));
    Bind(wxEVT_MENU, &OpmerkingDialog::OnHelp, this, wxID_HELP);

    // Escape works like the Close button.
    SetEscapeId(wxID_CLOSE);
    CentreOnScreen();
    comments_->SetFocus();
}

std::string OpmerkingDialog::reportText() const {
    // The date is taken at each call, so a preview and the report sent later can carry different
    // times.
    return feedbackReportText(
        {reportDateNow(), senderName_, senderEmail_, fromWx(comments_->GetValue()), kProgramVersion});
}

void OpmerkingDialog::finish(int code) {
    // EndModal may be called only while a modal loop runs. Otherwise the code is stored and the
    // window hidden, which leaves the object alive for its owner to query.
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}

void OpmerkingDialog::OnHelp(wxCommandEvent&) { vexaHelp(); }

void OpmerkingDialog::OnClose(wxCommandEvent&) { finish(wxID_CANCEL); }

void OpmerkingDialog::OnViewReport(wxCommandEvent&) {
    showReportPreview(this, _I("Preview comment report"), reportText());
}

void OpmerkingDialog::OnSend(wxCommandEvent&) {
    // sendFeedback makes the same two checks, but testing here gives each case its own message and
    // avoids showing the busy notice for nothing.
    if (contact_.email.empty()) {
        errormessage(this, "This program was built without a support e-mail address, so the comment cannot be sent.",
                     _I("Error"));
        return;
    }
    if (contact_.mailHost.empty() && contact_.fallbackMailHost.empty()) {
        errormessage(this, "This program was built without a mail server, so the comment cannot be sent.",
                     _I("Error"));
        return;
    }
    // The mail goes out on a helper thread so that the busy notice is drawn meanwhile.
    const auto result = static_cast<FeedbackSendResult>(whileBusy<int>(
        this, format(_I("Please wait while %s is sending your comment..."), kAppName),
        [contact = contact_, name = senderName_, email = senderEmail_, report = reportText(), send = send_] {
            // The result travels as an int because whileBusy is instantiated only for bool and
            // int. The captures, reportText() among them, are evaluated on the GUI thread before
            // the work starts, so the helper thread never touches a control.
            return static_cast<int>(sendFeedback(contact, name, email, report, send));
        }));
    if (result == FeedbackSendResult::Sent) finish(wxID_OK);
    else errormessage(this, "Unable to send report. Are you connected to the internet?", "");
}

}  // namespace vexa::gui

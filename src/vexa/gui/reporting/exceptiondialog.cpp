/*
 * Shows a caught error with room for the user's comment, and previews or mails a report made from
 * both. The constructor copies the error text, sender, support contact and mail function into the
 * dialog, so later steps do not depend on the caller's objects. Preview and sending both go
 * through reportText, which reads the comment box at that moment. Sending runs through whileBusy,
 * and its result decides whether the dialog ends through finish or stays open for another try.
 */
#include "vexa/gui/reporting/exceptiondialog.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/globals.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/reporting/reportwindows.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The adjacent pieces join into one string, and that whole string, line breaks included, is what
// the constructor hands to _I. An edit to any piece changes the text being looked up.
const char* const kIntroduction =
    "An error has occured while running the program. It is advised to shut down the application and\n"
    "restart it. Below you can find some information on how Quennick Software can prevent this error\n"
    "in the near future. \n"
    "To get a clear image of what kind of error occured, you can help us by giving a description of\n"
    "the situation in which you were working. A useful discription is to explain step by step how\n"
    "the error can be reproduced.\n"
    "By pressing the \"View report\" button you can see which information\n"
    "you will send to Quennick Software. ";

}  // namespace

ExceptionDialog::ExceptionDialog(wxWindow* parent, const std::string& errorText, const ReportSender& sender)
    : wxDialog(parent, wxID_ANY, toWx(_I("Error screen")), wxDefaultPosition, wxSize(600, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      errorText_(errorText),
      sender_(sender),
      contact_(supportContact()),
      send_(smtpMailSender()) {
    // Logged before any control is made, so the error text is passed to the log even if building
    // the window fails.
    debug("ExceptionDialog: Caught exception:\n" + errorText);

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    // The picture lies beside the program's data, relative to the working directory.
    wxBitmap picture;
    // The check avoids the toolkit's own error message for a missing image. Without a valid
    // picture the introduction simply takes the full width.
    if (wxFileExists("../data/images/exceptiondialog.png"))
        picture.LoadFile("../data/images/exceptiondialog.png", wxBITMAP_TYPE_PNG);
    if (picture.IsOk()) head->Add(new wxStaticBitmap(this, wxID_ANY, picture), 0, wxALL, 5);
    auto* intro = new wxTextCtrl(this, wxID_ANY, toWx(_I(kIntroduction)), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
    intro->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
    head->Add(intro, 1, wxEXPAND | wxALL, 5);

    error_ = new wxTextCtrl(this, wxID_ANY, toWx(errorText), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    comment_ = new wxTextCtrl(this, wxID_ANY, toWx(_I("...place your comment here...")), wxDefaultPosition,
                              wxDefaultSize, wxTE_MULTILINE);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, toWx(_I("Help"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CLOSE, toWx(_I("Close"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_VIEW_REPORT, toWx(_I("View report"))), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_SEND_REPORT, toWx(_I("Send report"))), 0, wxALL, 5);

    // The three text areas share the height 15 : 30 : 20.
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The proportions divide only the height left over by the labels and buttons: of 650 spare
    // pixels the head gets 150, the error 300 and the comment 200.
    top->Add(head, 15, wxEXPAND);
    top->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Error"))), 0, wxLEFT | wxRIGHT, 5);
    top->Add(error_, 30, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_ANY, toWx(_I("Comments:"))), 0, wxLEFT | wxRIGHT, 5);
    top->Add(comment_, 20, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(top);
    SetSize(wxSize(600, 480));

    Bind(wxEVT_BUTTON, &ExceptionDialog::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &ExceptionDialog::OnClose, this, wxID_CLOSE);
    Bind(wxEVT_BUTTON, &ExceptionDialog::OnViewReport, this, ID_VIEW_REPORT);
    Bind(wxEVT_BUTTON, &ExceptionDialog::OnSend, this, ID_SEND_REPORT);
    // An accelerator sends a menu event, not a button event, although it carries the Help button's
    // identifier. OnHelp is therefore bound a second time, for wxEVT_MENU.
    wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &f1));
    Bind(wxEVT_MENU, &ExceptionDialog::OnHelp, this, wxID_HELP);
    // Escape acts as the Close button; by default the toolkit would look for a Cancel button,
    // which this dialog does not have.
    SetEscapeId(wxID_CLOSE);
    CentreOnScreen();
    comment_->SetFocus();
}

// Built anew at each call, so it reflects the comment as typed so far. The error comes from the
// stored string, not from the text control. It reads a control and must therefore run on the GUI
// thread.
std::string ExceptionDialog::reportText() const {
    return errorReportText(
        {reportDateNow(), errorText_, fromWx(comment_->GetValue()), kProgramVersion, platformDescription()});
}

// EndModal may only be called while the dialog runs modally. When it was opened with Show, the
// return code is stored and the window hidden instead; it is not destroyed here.
void ExceptionDialog::finish(int code) {
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}

bool ExceptionDialog::sendReport() {
    // The captures are copies, made before whileBusy starts. The work therefore touches neither
    // the dialog nor its controls, and the report is fixed at this point. The result travels as an
    // int because whileBusy is used with that type, and is cast back to the enum here.
    const auto result = static_cast<ReportSendResult>(whileBusy<int>(
        this, format(_I("Please wait while %s is sending the report..."), kAppName),
        [contact = contact_, sender = sender_, report = reportText(), send = send_] {
            return static_cast<int>(sendErrorReport(contact, sender, report, send));
        }));
    if (result == ReportSendResult::Sent) {
        finish(wxID_OK);
        return true;
    }
    // The user sees the same message for every failure; only the log tells a missing address or
    // host from a failed delivery. The dialog stays open, so the comment is kept.
    if (result == ReportSendResult::NoAddress || result == ReportSendResult::NoMailHost)
        debug("ExceptionDialog: this program was built without an error-report address or mail server");
    // The message box translates the text.
    errormessage(this, "Unable to send report. Are you connected to the internet?", "");
    return false;
}

void ExceptionDialog::OnHelp(wxCommandEvent&) { vexaHelp("exception"); }
void ExceptionDialog::OnClose(wxCommandEvent&) { finish(wxID_CANCEL); }
void ExceptionDialog::OnViewReport(wxCommandEvent&) { showReportPreview(this, _I("View report"), reportText()); }
void ExceptionDialog::OnSend(wxCommandEvent&) { sendReport(); }

}  // namespace vexa::gui

// The feedback dialog: preview of the report, sending through the two
// hosts, and what the user is told when it cannot be sent.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/textctrl.h>

#include "support/guitest.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/reporting/opmerkingdialog.h"

using namespace tessivo::test;
using vexa::gui::OpmerkingDialog;

// Drives the feedback dialog as a user would, with a fake mail sender instead of a network. The
// fixture's sender notes the hosts it is given and the last message, and refuses those listed in
// `down`, so a test chooses which host fails before it opens the dialog. ShowModal blocks, so the
// presses are handed to a ModalDriver beforehand and run while the dialog is open; the outcome is
// checked after it returns.
class FeedbackDialog : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Address, error report address, first host and fallback host, in that order; the tests
        // overwrite `down` to make one or both hosts fail.
        dialog.setSupportContact({"support@example.org", "", "mail.example.org", "backup.example.org", ""});
        // Captures the fixture rather than copies, so `down` is read at the moment of sending and
        // may be filled after the set-up. Refused attempts are recorded too.
        dialog.setMailSender([this](const std::string& host, const std::string& from, const std::string& to,
                                    const std::string& message) {
            hosts.push_back(host);
            sent = message;
            return std::find(down.begin(), down.end(), host) == down.end();
        });
    }

    // Types the comment and presses `button`.
    ModalDriver::Action commentAnd(int button) {
        // The button is captured by value because the action runs later, when this function has
        // long returned.
        return [button](wxDialog* d) {
            static_cast<OpmerkingDialog*>(d)->commentField()->SetValue("Graag een zoekknop");
            press(d, button);
        };
    }

    OpmerkingDialog dialog{nullptr, "Anna de Vries", "anna@example.nl"};
    std::vector<std::string> hosts;
    std::vector<std::string> down;
    std::string sent;
    vexa::gui::ScriptedDialogSeam seam;
    vexa::gui::ScopedDialogSeam scoped{seam};
};

TEST_F(FeedbackDialog, OpensWithTheInvitationInTheCommentField) {
    EXPECT_EQ(vexa::gui::fromWx(dialog.GetTitle()), "Comment window");
    EXPECT_EQ(vexa::gui::fromWx(dialog.commentField()->GetValue()),
              "You can place Comments, suggestions or complaints here");
}

TEST_F(FeedbackDialog, ThePreviewShowsTheReport) {
    std::string preview, title;
    // One action per modal dialog, in order of opening: the second handles the preview, which
    // opens during the first one's press.
    ModalDriver driver({[this](wxDialog* d) {
                            // The preview is modal: pressing returns once it is closed.
                            commentAnd(OpmerkingDialog::ID_VIEW_REPORT)(d);
                            press(d, wxID_CLOSE);
                        },
                        [&](wxDialog* d) {
                            title = vexa::gui::fromWx(d->GetTitle());
                            preview = vexa::gui::fromWx(descendants<wxTextCtrl>(d).at(0)->GetValue());
                            press(d, wxID_OK);
                        }});
    // Closing the dialog without sending ends it with Cancel, and the empty host list confirms
    // that a preview mails nothing.
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(title, "Preview comment report");
    EXPECT_NE(preview.find("Name:\nAnna de Vries\n\nE-mail address:\nanna@example.nl\n\n"
                           "Comments or suggestions:\nGraag een zoekknop\n\nTVO Version:\n3.0.2620\n\n"),
              std::string::npos)
        << preview;
    EXPECT_TRUE(hosts.empty());
}

TEST_F(FeedbackDialog, SendFallsBackToTheSecondHostAndCloses) {
    down = {"mail.example.org"};
    ModalDriver driver({commentAnd(OpmerkingDialog::ID_SEND)});
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // The order counts: the fallback is tried only after the first host has refused.
    EXPECT_EQ(hosts, (std::vector<std::string>{"mail.example.org", "backup.example.org"}));
    EXPECT_NE(sent.find("Subject: Opmerking TVO 3.0.2620 door Anna de Vries\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Graag een zoekknop"), std::string::npos);
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(FeedbackDialog, WhenBothHostsFailTheDialogStaysOpenWithItsText) {
    down = {"mail.example.org", "backup.example.org"};
    std::string stillThere;
    ModalDriver driver({[&](wxDialog* d) {
        commentAnd(OpmerkingDialog::ID_SEND)(d);
        // Read after the failed send and before the close button, since the point is that the
        // user's text survives for another attempt.
        stillThere = vexa::gui::fromWx(static_cast<OpmerkingDialog*>(d)->commentField()->GetValue());
        press(d, wxID_CLOSE);
    }});
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "Unable to send report. Are you connected to the internet?");
    EXPECT_EQ(seam.asked()[0].title, "");
    EXPECT_EQ(stillThere, "Graag een zoekknop");
}

TEST_F(FeedbackDialog, WithoutASupportAddressNothingIsSent) {
    // A host is given but no address, so the refusal must come before the sender is called: no
    // host is recorded, and the user gets an error message.
    dialog.setSupportContact({"", "", "mail.example.org", "", ""});
    ModalDriver driver({[&](wxDialog* d) {
        press(d, OpmerkingDialog::ID_SEND);
        press(d, wxID_CLOSE);
    }});
    dialog.ShowModal();
    EXPECT_TRUE(hosts.empty());
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_NE(seam.asked()[0].message.find("without a support e-mail address"), std::string::npos);
}

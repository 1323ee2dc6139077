// Error reports and log files, delivered to a real SMTP server on the
// loopback interface: the report's text, the exception dialog's send with
// the fallback host, the log files' multi-part mail with its attachments,
// and what the process-wide handler does with an error nobody handled.
#include <gtest/gtest.h>

#include <ibase.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "support/guitest.h"
#include "support/loopbackmailserver.h"
#include "support/testenv.h"
#include "vexa/core/exceptionlogger.h"
#include "vexa/core/globals.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/reporting/errorreport.h"
#include "vexa/gui/reporting/exceptiondialog.h"
#include "vexa/gui/reporting/exceptionhandler.h"
#include "vexa/gui/reporting/sendlogdialog.h"
#include "vexa/persistence/firebird/error.h"

using namespace tessivo::test;
using namespace vexa::gui;

namespace {

// Checks how errors and log files are reported, from the plain text up to the delivered mail. The
// Reporting fixture provides a temporary program tree, a local mail server and a seam that records
// message boxes; UnhandledErrors adds the process-wide handler and a presenter that notes the text
// of each exception dialog. A test sends through a dialog or a send function, waits until the
// server has the message and only then reads its envelope, headers, text and attachments. Failures
// are provoked with a host on a port taken from freePort, and then show up in the seam's list of
// questions. The program directory and the bound handlers are process-wide, so the fixtures undo
// them after each test.
TEST(ErrorReportText, BlocksInTheirOrder) {
    EXPECT_EQ(errorReportText({"Mon Dec 14 05:16:29 2026", "RuntimeError: boom", "Na opslaan", "3.0.2620",
                               "Linux-x86_64 (6.1, #1)"}),
              "Date:\nMon Dec 14 05:16:29 2026\n\nError:\nRuntimeError: boom\n\nComment:\nNa opslaan\n\n"
              "Version:\n3.0.2620\n\nOS/Platform:\nLinux-x86_64 (6.1, #1)\n\n");
    EXPECT_EQ(errorReportSubject("3.0.2620", "Anna"), "Bugreport Tessivo Desk 3.0.2620 door Anna");
}

// An installed tree for the log directory and the user data, a mail server,
// and a seam that answers the message boxes.
class Reporting : public GuiTest {
protected:
    // The program directory is set to bin inside the temporary tree, so that log and user-data
    // beside it are the ones in use. The two receiving addresses differ, which lets the tests tell
    // where error reports go and where log files go.
    void SetUp() override {
        GuiTest::SetUp();
        vexa::setProgramDirectory(dir.path() / "bin");
        std::filesystem::create_directories(dir / "log");
        std::filesystem::create_directories(dir / "user-data/xml");
        contact.email = "support@example.org";
        contact.errorReportEmail = "bugs@example.org";
        contact.mailHost = server.host();
    }
    // Resets the process-wide program directory, which would otherwise still point into a tree
    // that is removed with the fixture.
    void TearDown() override {
        vexa::setProgramDirectory({});
        GuiTest::TearDown();
    }
    // Used as a mail host that cannot be reached; the server of the fixture listens elsewhere.
    static std::string closedHost() { return "127.0.0.1:" + std::to_string(LoopbackMailServer::freePort()); }

    TempDir dir;
    LoopbackMailServer server;
    SupportContact contact;
    ScriptedDialogSeam seam;
    // Declared after the seam it installs, so it is destroyed first and never refers to a seam
    // that is gone.
    ScopedDialogSeam scoped{seam};
};

TEST_F(Reporting, TheExceptionDialogSendsTheReportWithTheComment) {
    ExceptionDialog dialog(nullptr, "Call stack:\n  frame\nstd::runtime_error: boom", {"Jörg Bakker", "jorg@example.nl"});
    EXPECT_EQ(fromWx(dialog.GetTitle()), "Error screen");
    EXPECT_EQ(fromWx(dialog.commentField()->GetValue()), "...place your comment here...");
    EXPECT_EQ(fromWx(dialog.errorField()->GetValue()), "Call stack:\n  frame\nstd::runtime_error: boom");
    dialog.commentField()->SetValue("Na het opslaan van een persoon");
    dialog.setSupportContact(contact);

    // Sends without showing the dialog modally; the return code tells that success would have
    // closed it with OK.
    ASSERT_TRUE(dialog.sendReport());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // The server receives independently of this test, so the message may be read only after the
    // wait; on failure its log is printed.
    ASSERT_TRUE(server.waitForMessages(1)) << server.readLog();
    const auto message = server.messages().at(0);
    // The sender comes first and the receiver second. Error reports go to the error report
    // address, not to the general support address.
    EXPECT_EQ(message.envelope, "jorg@example.nl\nbugs@example.org\n");
    EXPECT_EQ(message.headers.at("Subject"), "Bugreport Tessivo Desk 3.0.2620 door Jörg Bakker");
    EXPECT_EQ(message.headers.at("To"), "bugs@example.org");
    // The blank line at the end belongs to the match: it proves the multi-line error text arrived
    // whole and ended its block.
    EXPECT_NE(message.text.find("Error:\nCall stack:\n  frame\nstd::runtime_error: boom\n\n"), std::string::npos)
        << message.text;
    EXPECT_NE(message.text.find("Comment:\nNa het opslaan van een persoon\n\n"), std::string::npos);
    EXPECT_NE(message.text.find("Version:\n3.0.2620\n\nOS/Platform:\n"), std::string::npos);
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(Reporting, TheReportGoesThroughTheFallbackHostWhenTheFirstFails) {
    // The working host has to be copied to the fallback before the first one is overwritten.
    contact.fallbackMailHost = contact.mailHost;
    contact.mailHost = closedHost();
    // The result is plain Sent, whichever host took the mail.
    EXPECT_EQ(sendErrorReport(contact, {"Anna", ""}, "rapport", smtpMailSender()), ReportSendResult::Sent);
    ASSERT_TRUE(server.waitForMessages(1));
    // Without an address of the sender's own the mail comes from the receiver.
    EXPECT_EQ(server.messages().at(0).headers.at("From"), "bugs@example.org");
}

TEST_F(Reporting, BothHostsFailingKeepsTheDialogOpenAndTellsTheUser) {
    contact.mailHost = closedHost();
    contact.fallbackMailHost = closedHost();
    ExceptionDialog dialog(nullptr, "std::runtime_error: boom", {"Anna", ""});
    dialog.setSupportContact(contact);
    // Shown non-modally, so the test keeps running and can see that the dialog is still open after
    // the failed send.
    dialog.Show();
    EXPECT_FALSE(dialog.sendReport());
    EXPECT_TRUE(dialog.IsShown());
    // Two failed hosts give one message box, not one per host.
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "Unable to send report. Are you connected to the internet?");
    EXPECT_EQ(seam.asked()[0].title, "");
    dialog.Hide();
}

TEST_F(Reporting, LogFilesGoAsAttachmentsOfTheExistingFilesOnly) {
    // Two of the possible files exist here. The others must be left out of the mail without making
    // the send fail.
    writeFile(dir / "log/debug.log", "3.0.2620 2026/12/14 05:16:29 Jörg, regel één\n");
    writeFile(dir / "user-data/xml/settings-data.xml", "<settings/>\n");
    sendLogFiles(contact, {"Anna", "anna@example.nl"}, "Het programma hangt", smtpMultipartSender());
    ASSERT_TRUE(server.waitForMessages(1)) << server.readLog();
    const auto message = server.messages().at(0);
    // Log files go to the general support address, unlike error reports.
    EXPECT_EQ(message.envelope, "anna@example.nl\nsupport@example.org\n");
    EXPECT_EQ(message.headers.at("Subject"), "Logfiles verstuurd door Anna");
    // Compared as a prefix, because the header continues with the boundary of the parts.
    EXPECT_EQ(message.headers.at("Content-Type").rfind("multipart/mixed", 0), 0u) << message.headers.at("Content-Type");
    EXPECT_EQ(message.text, "Het programma hangt");
    EXPECT_EQ(message.attachments, (std::map<std::string, std::string>{
                                       {"debug.log", "3.0.2620 2026/12/14 05:16:29 Jörg, regel één\n"},
                                       {"settings-data.xml", "<settings/>\n"}}));
}

TEST_F(Reporting, TheLogDialogSendsAllSixFilesAndEmptiesTheLogsWhenAsked) {
    // These four are emptied on request. The two XML files below go along as attachments but must
    // keep their content, which makes 4 + 2 = 6 attachments.
    const std::vector<std::string> logs{"debug.log", "stdoutlog.log", "stderrlog.log", "exception.log"};
    for (const std::string& name : logs) writeFile(dir / "log" / name, "inhoud van " + name + "\n");
    writeFile(dir / "user-data/xml/configuration.xml", "<configuration/>\n");
    writeFile(dir / "user-data/xml/settings-data.xml", "<settings/>\n");
    SendLogDialog dialog(nullptr, {"Anna", ""});
    dialog.setSupportContact(contact);
    dialog.reasonField()->SetValue("Vraag van de helpdesk");
    dialog.emptyLogsBox()->SetValue(true);

    ASSERT_TRUE(dialog.send());
    ASSERT_TRUE(server.waitForMessages(1)) << server.readLog();
    const auto message = server.messages().at(0);
    EXPECT_EQ(message.attachments.size(), 6u);
    EXPECT_EQ(message.attachments.at("stderrlog.log"), "inhoud van stderrlog.log\n");
    EXPECT_EQ(message.attachments.at("configuration.xml"), "<configuration/>\n");
    // Each log still exists but is empty; the mail read above holds the content from before the
    // emptying.
    for (const std::string& name : logs) EXPECT_EQ(readFile(dir / "log" / name), "") << name;
    EXPECT_EQ(readFile(dir / "user-data/xml/settings-data.xml"), "<settings/>\n");
    // Reason and box are cleared for the next time.
    EXPECT_EQ(fromWx(dialog.reasonField()->GetValue()), "");
    EXPECT_FALSE(dialog.emptyLogsBox()->GetValue());
}

TEST_F(Reporting, TheLogDialogAsksForAReasonAndReportsAFailedSend) {
    SendLogDialog dialog(nullptr, {"Anna", ""});
    // The unreachable host matters for the second attempt only: the missing reason stops the first
    // one with its own message.
    contact.mailHost = closedHost();
    dialog.setSupportContact(contact);
    dialog.Show();
    EXPECT_FALSE(dialog.send());
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "You need to enter a reason to send your logfiles.");
    EXPECT_TRUE(dialog.IsShown());

    writeFile(dir / "log/debug.log", "regel\n");
    dialog.reasonField()->SetValue("Waarom niet");
    EXPECT_FALSE(dialog.send());
    // The seam keeps its earlier entries, so the new message is at index 1.
    ASSERT_EQ(seam.asked().size(), 2u);
    EXPECT_EQ(seam.asked()[1].message, "Unable to send logfiles. Are you connected to the internet?");
    EXPECT_EQ(seam.asked()[1].title, "Send logfiles");
    // The failure is added to the debug log itself, behind the line that was there.
    EXPECT_NE(readFile(dir / "log/debug.log").find("Error sending logfiles:\n"), std::string::npos);
    EXPECT_EQ(readFile(dir / "log/debug.log").rfind("regel\n", 0), 0u);  // not emptied
}

// The handler for errors nobody handled, bound as after the start-up.
class UnhandledErrors : public Reporting {
protected:
    void SetUp() override {
        Reporting::SetUp();
        // A bound exception logger would take the errors away from the dialog, as the closing test
        // shows, so each test starts without one.
        vexa::unbindExceptionLogger();
        bindExceptionDialog([] { return ReportSender{"Anna", ""}; });
    }
    // Unbinds both handlers before the base fixture clears the program directory, so no later
    // error is handled by what this test has bound.
    void TearDown() override {
        unbindExceptionDialog();
        vexa::unbindExceptionLogger();
        Reporting::TearDown();
    }
    // Throws `error` and lets the handler deal with it.
    template <class Error>
    void raise(const Error& error) {
        // The handler gets no argument and has to look up the exception being handled, so it must
        // be called inside the catch block. Catching everything keeps the thrown type for it to
        // name.
        try {
            throw error;
        } catch (...) {
            handleUnhandledError();
        }
    }
    std::vector<std::string> shown;  // the error texts of the dialogs shown
    // Stands in for showing the dialog, which would otherwise wait for a user. It writes to the
    // vector above, which therefore has to be declared first.
    ScopedExceptionDialogPresenter presenter{[this](ExceptionDialog& d) {
        shown.push_back(fromWx(d.errorField()->GetValue()));
    }};
};

TEST_F(UnhandledErrors, AnErrorShowsTheExceptionDialogWithItsTypeAndMessage) {
    raise(std::logic_error("onverwacht"));
    ASSERT_EQ(shown.size(), 1u);
    // Searched for rather than compared whole, since the dialog's text may hold more than the type
    // and message.
    EXPECT_NE(shown[0].find("std::logic_error: onverwacht"), std::string::npos) << shown[0];
    EXPECT_NE(readFile(dir / "log/debug.log").find("ExceptionDialog: Caught exception:\n"), std::string::npos);
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(UnhandledErrors, ALostConnectionGetsThePlainMessageOnly) {
    // Two different status codes, a network error and a closed attachment, both count as a lost
    // connection. Each gives a message box and no exception dialog.
    raise(vexa::fb::Error("Error writing data to the connection.", {isc_network_error}, -902, "08006"));
    raise(vexa::fb::Error("connection shutdown", {isc_att_shutdown}, -902, "08003"));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(seam.asked().size(), 2u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_EQ(seam.asked()[0].title, "Database error");
    EXPECT_EQ(seam.asked()[0].message.rfind("The connection to the database was lost", 0), 0u);
    // Another database error is no lost connection.
    raise(vexa::fb::Error("violation of PRIMARY or UNIQUE KEY", {isc_unique_key_violation}, -803, "23000"));
    // The key violation is the first to reach the exception dialog; the two before it left the
    // vector empty.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UnhandledErrors, WhileClosingErrorsOnlyGoToTheExceptionLog) {
    // Binding the logger redirects errors although the dialog handler from the set-up is still
    // bound: nothing is shown, and the text goes to exception.log.
    vexa::bindExceptionLogger();
    raise(std::runtime_error("bij het afsluiten"));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(seam.asked().empty());
    const std::string log = readFile(dir / "log/exception.log");
    // Only the fixed start is compared, because the date that follows differs with each run.
    EXPECT_EQ(log.rfind("Caught exception. Date:  ", 0), 0u) << log;
    EXPECT_NE(log.find("std::runtime_error: bij het afsluiten\n\n"), std::string::npos) << log;
}

}  // namespace

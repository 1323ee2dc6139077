// The real program with an error thrown inside an event handler while a
// record is being edited: the exception dialog shows it, its report reaches
// a mail server on the loopback interface, the program keeps running (it
// still sends its log files by mail afterwards), and closing it releases
// the record's lock and ends the session.
#include <gtest/gtest.h>

#include "support/loopbackmailserver.h"
#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

class ErrorReportProgram : public DatabaseSuite<ErrorReportProgram> {
protected:
    std::int64_t count(const std::string& sql) { return queryCount(db(), sql); }
};

TEST_F(ErrorReportProgram, AnErrorInAnEventHandlerIsReportedAndTheProgramGoesOn) {
    LoopbackMailServer mail;
    InstalledProgram installed(db());
    writeFile(installed.directory() / "script.txt",
              "mail-server " + mail.host() + " bugs@example.org\n"
              "select database/Persoon\n"
              "new\n"
              "set achternaam Vermeulen\n"
              "store\n"
              "wait-row Vermeulen\n"
              "edit\n"
              "exception-answer send Na het bewerken van Vermeulen\n"
              "throw Testfout uit het script\n"
              "sleep 1000\n"
              "send-logfiles Vraag van de helpdesk\n"
              "answer Yes\n"
              "close\n");
    const pid_t pid = installed.start(
        {"-nocheckrunning"},
        {{"TESSIVO_SCRIPT", (installed.directory() / "script.txt").string()}, {"USERNAME", "tester"}});

    ASSERT_EQ(InstalledProgram::exitStatus(pid, 120), 0) << installed.log();
    const std::string log = installed.log();
    // The first run had no log directory, and still logged its choice of language.
    EXPECT_NE(log.find("no language file found, generating new one according to current locale"), std::string::npos)
        << log;
    EXPECT_NE(log.find("script: exception dialog \"Error screen\": std::runtime_error: Testfout uit het script"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("script: report sent"), std::string::npos) << log;
    // It went on with the script after the error.
    EXPECT_NE(log.find("script: logfiles sent"), std::string::npos) << log;
    EXPECT_NE(log.find("Logging out session"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;

    ASSERT_TRUE(mail.waitForMessages(2)) << mail.readLog();
    const auto messages = mail.messages();
    const auto& report = messages.at(0);
    EXPECT_EQ(report.headers.at("To"), "bugs@example.org");
    EXPECT_EQ(report.headers.at("Subject").rfind("Bugreport Tessivo Desk 3.0.2620 door ", 0), 0u);
    EXPECT_NE(report.text.find("std::runtime_error: Testfout uit het script"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("Comment:\nNa het bewerken van Vermeulen\n\n"), std::string::npos) << report.text;
    const auto& logs = messages.at(1);
    EXPECT_EQ(logs.headers.at("Subject").rfind("Logfiles verstuurd door ", 0), 0u);
    EXPECT_EQ(logs.text, "Vraag van de helpdesk");
    ASSERT_EQ(logs.attachments.count("debug.log"), 1u);
    EXPECT_NE(logs.attachments.at("debug.log").find("ExceptionDialog: Caught exception:"), std::string::npos);
    EXPECT_EQ(logs.attachments.count("settings-data.xml"), 1u);

    // Closing released the lock of the record in edit and ended the session.
    EXPECT_EQ(count("SELECT COUNT(*) FROM vexa_loggedin"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM persoon WHERE lockedby IS NOT NULL AND lockedby <> ''"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM persoon"), 1);
}

}  // namespace
}  // namespace tessivo::test

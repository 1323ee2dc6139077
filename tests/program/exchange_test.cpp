// Scripted runs of the real program through File > Export, Merge with Word
// and Mail with Word and Outlook, and the settings dialog's e-mail page: the
// files, documents and messages a user gets. Results are shown with the
// desktop's handler, xdg-open; the runs find a harmless one first on their
// PATH that keeps a copy of what it was given.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/office.h"
#include "support/loopbackmailserver.h"
#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;

// Each test installs its own copy of the program on the suite's shared database and puts settings,
// templates or a mail sink in place before the start. It then hands runScript one text of
// newline-separated commands that works through menus and dialogs up to a final close. Checks come
// after the run and read what it left behind: the log, files in the program's directory, copies of
// shown documents and messages caught on the loopback interface. Persons stored by one test stay
// in the database for the next, so totals over the table depend on what ran before.
const fs::path kTemplates = fs::path(TESSIVO_FIXTURES_DIR) / "merge";

class ExchangePrograms : public DatabaseSuite<ExchangePrograms> {};

TEST_F(ExchangePrograms, FileExportWritesTheCollectionAsSemicolonText) {
    InstalledProgram program(db());
    const fs::path out = program.directory() / "personen.csv";
    // The wait-file line keeps the script from pressing Close before the export has appeared on
    // disk.
    ASSERT_TRUE(runScript(program, "select database/Persoon\n" + newPersonLines("Anna", "Exportsma") +
                                 newPersonLines("Bert", "Uitvoerder") +
                                 "menu File/Export\n"
                                 "wait-dialog Export\n"
                                 "dialog-set Collection True\n"
                                 "dialog-set file " + out.string() + "\n"
                                 "dialog-press Export\n"
                                 "wait-file " + out.string() + "\n"
                                 "dialog-press Close\n"
                                 "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    // The two cards are Anna and Bert. The number holds because this test is declared first in the
    // suite; a test that stores persons before it would raise the count.
    EXPECT_NE(log.find("\"Export finished\": 2 cards exported"), std::string::npos) << log;

    const std::string text = readFile(out);
    // The heading is the text before the first CRLF. Without any CRLF, find gives npos and the
    // whole file would count as heading.
    const std::string heading = text.substr(0, text.find("\r\n"));
    EXPECT_NE(heading.find("achternaam;"), std::string::npos) << heading;
    // Positions are compared, and the check above has already shown that achternaam is present, so
    // its position is a real one.
    EXPECT_LT(heading.find("achternaam"), heading.find("voornaam")) << "headings sorted: " << heading;
    // The optional group lets the surname stand in the first column or a later one. The dot does
    // not match a line end, so the match stays within one row, and the leading CRLF keeps the
    // heading out.
    EXPECT_TRUE(std::regex_search(text, std::regex("\r\n(.*;)?Exportsma;.*\r\n"))) << text;
    EXPECT_NE(text.find(";Bert;"), std::string::npos) << text;
}

TEST_F(ExchangePrograms, FileMergeShowsTheMergedDocumentWithTheCompanyData) {
    SKIP_WITHOUT_OFFICE();
    InstalledProgram program(db());
    const fs::path templates = program.directory() / "sjablonen";
    // The program looks for templates in a subfolder named after the table, here Persoon, and not
    // in the configured folder itself.
    fs::create_directories(templates / "Persoon");
    fs::copy_file(kTemplates / "kennismaking.odt", templates / "Persoon" / "kennismaking.odt");
    addSettings(program, {{"sjabloonpath", templates.string()}});
    const fs::path opened = program.directory() / "opened";
    const fs::path desktop = fakeDesktop(program, opened);

    ASSERT_TRUE(runScript(program,
                    // The company data is the installation's ("Testbedrijf BV").
                    "select database/Persoon\n" + newPersonLines("Carla", "Briefschrijver") +
                        "menu File/Merge with Word\n"
                        "wait-dialog Merge with Word\n"
                        "dialog-set Cards Current\n"
                        "dialog-press Merge\n"
                        "wait-file " + (opened / "shown").string() + "\n"
                        "close\n",
                    {{"PATH", pathWith(desktop)}}))
        << program.log();
    expectCleanScript(program.log());
    // The name of the merged document is not fixed here, so it is found by its extension. If there
    // is none, the path stays empty and the assertion below stops the test before the conversion.
    fs::path merged;
    for (const auto& e : fs::directory_iterator(opened))
        if (e.path().extension() == ".odt") merged = e.path();
    ASSERT_FALSE(merged.empty()) << program.log();
    EXPECT_TRUE(fs::exists(templates / "Persoon" / "export.rtf"));

    TempDir converted;
    const std::vector<std::string> lines = documentAsText(merged, converted.path());
    ASSERT_FALSE(lines.empty());
    // Whole lines are compared, so a leftover merge field or a stray space in the greeting fails
    // the test, where a search for part of the text would not.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Beste Carla Briefschrijver,"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Welkom bij Testbedrijf BV."), lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(ExchangePrograms, FileMailSendsOneMessagePerPersonWithAnAddress) {
    // The mail server comes first because its port is only known once it exists, and the settings
    // below need it.
    LoopbackMailServer sink;
    InstalledProgram program(db());
    const fs::path templates = program.directory() / "emailsjablonen";
    fs::create_directories(templates / "Persoon");
    fs::copy_file(kTemplates / "kennismaking.odt", templates / "Persoon" / "kennismaking.odt");
    addSettings(program, {{"emailsjabloonpath", templates.string()},
                          {"smtp_server", "127.0.0.1"},
                          {"smtp_port", std::to_string(sink.port())},
                          {"smtp_security", "none"},
                          {"smtp_sender_name", "Relatiebeheer"},
                          {"smtp_sender_address", "post@example.org"}});

    // The mail menu is chosen twice. On Land the entry is disabled, which must be logged without
    // ending the script; on Persoon it opens the dialog. The two answers are given before E-mail
    // is pressed, since the questions they belong to come up while that press is being handled.
    ASSERT_TRUE(runScript(program, "select database/Land\n"
                             "menu File/Mail with Word and Outlook\n"
                             "select database/Persoon\n" +
                                 newPersonLines("Dirk", "Mailontvanger", "dirk@example.org") +
                                 newPersonLines("Eva", "Zonderadres") +
                                 "menu File/Mail with Word and Outlook\n"
                                 "wait-dialog Mail with Word and Outlook\n"
                                 "dialog-set Cards Collection\n"
                                 "answer-text Kennismaking\n"
                                 "answer Yes\n"
                                 "dialog-press E-mail\n"
                                 "sleep 500\n"
                                 "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    // Tables whose description enables no mailing do not offer it.
    EXPECT_NE(log.find("menu entry File/Mail with Word and Outlook is disabled"), std::string::npos) << log;

    const auto messages = sink.messages(1);
    // This has to be an assertion that stops the test, because the checks below index messages[0].
    // A second message, for instance one for Eva, would make the size 2 and fail here.
    ASSERT_EQ(messages.size(), 1u) << log;
    // The whole recipient list is compared, so an extra recipient beside Dirk fails as well.
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"dirk@example.org"});
    EXPECT_EQ(messages[0].sender, "post@example.org");
    EXPECT_EQ(messages[0].headers.at("Subject"), "Kennismaking");
    EXPECT_NE(messages[0].text.find("Beste Dirk Mailontvanger,"), std::string::npos) << messages[0].text;
    // The other cards of the collection (other tests' persons too) have no address.
    EXPECT_TRUE(std::regex_search(log, std::regex("E-mail finished\": 1 e-mails sent, [1-9][0-9]* cards without an "
                                                  "e-mail address skipped, 0 failed.")))
        << log;
}

TEST_F(ExchangePrograms, TheSettingsMailPageIsStoredInTheSettingsFile) {
    InstalledProgram program(db());
    // A value runs to the end of its line, which is why "Het kantoor" needs no quotes.
    ASSERT_TRUE(runScript(program,
                    "menu Extra/Settings\n"
                    "wait-dialog Settings\n"
                    "dialog-set smtp_server smtp.example.org\n"
                    "dialog-set smtp_port 587\n"
                    "dialog-set smtp_security STARTTLS\n"
                    "dialog-set smtp_user verzender\n"
                    "dialog-set smtp_password geheim-42\n"
                    "dialog-set smtp_sender_name Het kantoor\n"
                    "dialog-set smtp_sender_address kantoor@example.org\n"
                    "dialog-press Ok\n"
                    "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    // Only the script's own line holds the password; nothing the program logs does.
    std::istringstream lines(log);
    // The log is searched line by line so that the one echoed command can be exempted and a
    // failure prints just the offending line.
    for (std::string line; std::getline(lines, line);)
        if (line.find("script: dialog-set smtp_password") == std::string::npos)
            EXPECT_EQ(line.find("geheim-42"), std::string::npos) << line;

    // Name and value are matched as one piece of text, so a value counts only directly behind its
    // own name: 587 stored under another setting would not satisfy the smtp_port check.
    const std::string file = readFile(program.directory() / "user-data" / "xml" / "settings-data.xml");
    for (const char* expected :
         {"name=\"smtp_server\" value=\"smtp.example.org\"", "name=\"smtp_port\" value=\"587\"",
          "name=\"smtp_security\" value=\"STARTTLS\"", "name=\"smtp_user\" value=\"verzender\"",
          "name=\"smtp_sender_name\" value=\"Het kantoor\"", "name=\"smtp_sender_address\" value=\"kantoor@example.org\""})
        EXPECT_NE(file.find(expected), std::string::npos) << expected << "\n" << file;
}

}  // namespace
}  // namespace tessivo::test

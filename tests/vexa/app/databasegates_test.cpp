// The database gates of start-up against the test server, and the
// connection dialog: a failed connection asks for new settings, Cancel stops
// and changes nothing, an old server stops with its message, and a fresh
// database gets its version and time stamps.
#include <gtest/gtest.h>

#include <regex>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "support/testdatabase.h"
#include "support/testenv.h"
#include "vexa/app/databasegates.h"
#include "vexa/core/dbsettings.h"
#include "vexa/core/globals.h"
#include "vexa/core/paths.h"
#include "vexa/core/settings.h"
#include "vexa/gui/dialogs/dbconfigdialog.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/languages/languages.h"

using namespace vexa;
using namespace vexa::app;
using vexa::gui::Button;
using tessivo::test::readFile;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

namespace {

// Builds a whole settings file. The cr_directory entry has nothing to do with the connection:
// tests read it back to see that saving new connection settings keeps the other entries. The
// values go in unescaped, so they must hold no characters special to XML.
std::string settingsXml(const std::string& server, const std::string& path, const std::string& password) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>\n"
           "\t<data name=\"databaseserver\" value=\"" + server + "\" />\n"
           "\t<data name=\"databasenaam\" value=\"" + path + "\" />\n"
           "\t<data name=\"databasepassword\" value=\"" + password + "\" />\n"
           "\t<data name=\"cr_directory\" value=\"/klant\" />\n"
           "</settings>\n";
}

// An installed tree whose settings point at a fresh test database.
class DatabaseGates : public testing::Test {
protected:
    // The database comes first because its path goes into the settings file. The program directory
    // is set to "bin" under the temporary directory, which makes the temporary directory the root
    // where user-data is looked up.
    void SetUp() override {
        try {
            database = std::make_unique<tessivo::test::TestDatabase>("gates");
        } catch (const std::exception& e) {
            // FAIL returns from SetUp, and googletest then skips the test body but still runs
            // TearDown, which copes with a state that has no database.
            FAIL() << "no test database: " << e.what();
        }
        setProgramDirectory(dir.path() / "bin");
        std::filesystem::create_directories(dir / "log");
        writeSettings(database->path());
        schema.load_string("<database><table name=\"Item\"><column name=\"naam\" type=\"dbtypes.stringType\"/>"
                           "</table></database>");
        // The element is only a handle into `schema`, so that document must stay loaded and
        // unchanged while the state uses it.
        state.databaseElement = schema.first_child();
        state.dbsettings = std::make_unique<DbSettings>();
    }
    void TearDown() override {
        state.database.reset();
        setProgramDirectory({});
    }

    // Varies only the database path; the server and password stay correct, so a wrong path is then
    // the sole reason for a failed connection.
    void writeSettings(const std::string& path) {
        writeFile(dir / "user-data/xml/settings-data.xml",
                  settingsXml(database->server().host, path, database->password()));
    }
    std::string settingsText() { return readFile(dir / "user-data/xml/settings-data.xml"); }

    // The database gates with `numbers` only.
    StartupSequence gates(std::vector<double> numbers, DatabaseGateHooks hooks = standardDatabaseGateHooks()) {
        // All gates are registered first and then filtered by number. They run in the order of
        // registration, however `numbers` is ordered, and a number without a gate is dropped
        // silently. Comparing doubles exactly works here because whole numbers are represented
        // exactly.
        StartupSequence all;
        addDatabaseGates(all, std::move(hooks));
        StartupSequence s;
        for (const Gate& g : all.gates())
            if (std::find(numbers.begin(), numbers.end(), g.number) != numbers.end()) s.add(g);
        return s;
    }

    // Declared first so that it is destroyed last: the state and its connection are gone before
    // the database is dropped.
    std::unique_ptr<tessivo::test::TestDatabase> database;
    TempDir dir;
    pugi::xml_document schema;
    StartupState state;
    gui::ScriptedDialogSeam seam;
    // Installed for the whole test, so messages from the gates are recorded in seam.asked()
    // instead of waiting for a person. It refers to `seam` and must therefore be declared after
    // it.
    gui::ScopedDialogSeam scopedSeam{seam};
};

TEST_F(DatabaseGates, FailedConnectionAsksForSettingsAndCancelStopsUnchanged) {
    // The directory is right but holds no such file, so gate 7, which makes the connection, fails.
    writeSettings(database->server().directory + "/missing.fdb");
    const std::string before = settingsText();
    std::vector<std::pair<std::string, std::string>> asked;
    gui::ScopedDbConfigHandler handler([&](const std::string& server, const std::string& path, const std::string&) {
        asked.emplace_back(server, path);
        return Button::Cancel;
    });
    EXPECT_FALSE(gates({7}).run(state));
    // Exactly one entry: the handler is given the settings that failed, and Cancel ends the rounds
    // after the first.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {database->server().host, database->server().directory + "/missing.fdb"}}));
    EXPECT_EQ(settingsText(), before);
    EXPECT_FALSE(state.database);
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(DatabaseGates, TheDialogIsToldWhyConnectingFailed) {
    // A wrong password first; corrected in the dialog, the next round connects.
    writeFile(dir / "user-data/xml/settings-data.xml",
              settingsXml(database->server().host, database->path(), database->password() + "fout"));
    std::vector<std::string> reasons;
    gui::ScopedDbConfigHandler handler([&](const std::string& server, const std::string& path,
                                           const std::string& reason) {
        reasons.push_back(reason);
        if (reasons.size() == 1) {
            // Stores the right password but a path without a file, so the second round fails for a
            // different reason than the first. This shows that the reason is worked out anew each
            // round. The second call answers Cancel, which ends the test at two reasons.
            DbSettings().writeSettings(server, database->server().directory + "/weg.fdb", database->password());
            return Button::Ok;
        }
        return Button::Cancel;
    });
    EXPECT_FALSE(gates({7}).run(state));
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], "The database server refused the password. Check the database password.");
    EXPECT_EQ(reasons[1], "The database server has no database file at this path. Check the database name.");
}

TEST_F(DatabaseGates, NewSettingsFromTheDialogAreTriedAgain) {
    writeSettings(database->server().directory + "/missing.fdb");
    int asked = 0;
    gui::ScopedDbConfigHandler handler([&](const std::string& server, const std::string&, const std::string&) {
        ++asked;
        // No password is passed, yet the next round has to log in, so the password already in the
        // settings file must survive this call.
        DbSettings().writeSettings(server, database->path());  // what Ok of the dialog does
        return Button::Ok;
    });
    ASSERT_TRUE(gates({7}).run(state));
    // One call means that the handler ran for the first failure only and that the second round
    // used the path just written.
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(state.database);
    EXPECT_TRUE(state.database->isConnected());
    EXPECT_EQ(state.database->getDatabasePath(), database->path());
    // The other entries of the settings file survived.
    EXPECT_EQ(getSetting("cr_directory"), std::optional<std::string>("/klant"));
}

TEST_F(DatabaseGates, OldServerVersionStopsWithItsMessage) {
    DatabaseGateHooks hooks;
    // The hook replaces the question to the real server, so no old server is needed. The settings
    // themselves are correct, which leaves the version as the only reason to stop.
    hooks.serverVersion = [](const std::string&, const std::string&) { return std::string("WI-V2.0.7.13318 Firebird 2.0"); };
    gui::ScopedDbConfigHandler handler([](const std::string&, const std::string&, const std::string&) -> Button {
        // ADD_FAILURE records the failure and carries on. FAIL would not compile here, because it
        // returns nothing from a lambda that must return a Button.
        ADD_FAILURE() << "the connection dialog was shown";
        return Button::Cancel;
    });
    EXPECT_FALSE(gates({7}, hooks).run(state));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_EQ(seam.asked()[0].title, "Error");
    std::string shown = seam.asked()[0].message;
    // Line breaks in the message become spaces, so the comparison does not depend on where the
    // text is wrapped.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, "You are working with a old Firebird version. Install a new version on the server.");
    EXPECT_FALSE(state.database);
}

TEST_F(DatabaseGates, TheOldServerMessageIsTranslated) {
    DatabaseGateHooks hooks;
    hooks.serverVersion = [](const std::string&, const std::string&) { return std::string("WI-V2.0.7.13318 Firebird 2.0"); };
    setActiveLanguage(Language::Dutch);
    // The active language is shared by the whole process. The result is kept and English restored
    // before anything is asserted, since a failing ASSERT returns at once and would leave later
    // tests in Dutch.
    const bool stopped = !gates({7}, hooks).run(state);
    setActiveLanguage(Language::English);
    EXPECT_TRUE(stopped);
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].title, "Foutmelding");
    std::string shown = seam.asked()[0].message;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, "U werkt met een oude versie van Firebird. Installeer een nieuwe versie op de server.");
}

TEST_F(DatabaseGates, AFailingVersionQueryIsNoReasonToStop) {
    DatabaseGateHooks hooks;
    // The return type is written out because a lambda that only throws would be deduced to return
    // void, which does not fit the hook.
    hooks.serverVersion = [](const std::string&, const std::string&) -> std::string {
        throw std::runtime_error("no services manager");
    };
    EXPECT_TRUE(gates({7}, hooks).run(state));
    EXPECT_TRUE(state.database);
    EXPECT_TRUE(seam.asked().empty());
}

TEST_F(DatabaseGates, FreshDatabaseGetsVersionSchemaAndTimeStamps) {
    // On an empty database these gates leave placeholder entries: version "0.0.0000" and a
    // firststartup that exists but is empty. The next run uses the same state, and so the same
    // connection, to fill them in.
    ASSERT_TRUE(gates({7, 8, 9}).run(state));
    EXPECT_EQ(state.database->getDatabaseInfo("version"), std::optional<std::string>("0.0.0000"));
    EXPECT_EQ(state.database->getDatabaseInfo("firststartup"), std::optional<std::string>(""));

    ASSERT_TRUE(gates({17, 18}).run(state));
    EXPECT_EQ(state.database->getDatabaseInfo("version"), std::optional<std::string>(kProgramVersion));
    EXPECT_NO_THROW(state.database->getTableByName("Item"));
    const std::regex stamp(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d)");
    const std::string first = state.database->getDatabaseInfo("firststartup").value_or("");
    EXPECT_TRUE(std::regex_match(first, stamp)) << first;
    // On the very first start both entries hold the same stamp.
    EXPECT_EQ(state.database->getDatabaseInfo("lastlogin"), std::optional<std::string>(first));

    // A later start keeps the first time stamp and the version it finds.
    state.database->setDatabaseInfo("firststartup", "2001/02/03-04:05:06");
    // "x" cannot match the stamp pattern, so a match afterwards proves that lastlogin was written
    // again, while the fixed date in firststartup must come back unchanged.
    state.database->setDatabaseInfo("lastlogin", "x");
    ASSERT_TRUE(gates({9, 18}).run(state));
    EXPECT_EQ(state.database->getDatabaseInfo("firststartup"), std::optional<std::string>("2001/02/03-04:05:06"));
    EXPECT_TRUE(std::regex_match(state.database->getDatabaseInfo("lastlogin").value_or(""), stamp));
    EXPECT_EQ(state.database->getDatabaseInfo("version"), std::optional<std::string>(kProgramVersion));
}

TEST_F(DatabaseGates, VersionGateStopsOnlyForANewerDatabase) {
    // The connection is made once. Each case below then changes the stored version and runs gate
    // 15 alone on it.
    ASSERT_TRUE(gates({7, 8}).run(state));
    // `goesOn` is the expected result of the run, and `updateCheck` tells whether the online
    // update hook must have been called.
    struct Case {
        const char* version;
        Button answer;
        bool goesOn;
        bool updateCheck;
    };
    // The table holds only while kProgramVersion lies above 2.9.100 and below 3.1.0. Once the
    // program reaches 3.1.0, the two "newer" rows and the message text checked below need a higher
    // number.
    const Case cases[] = {
        {kProgramVersion, Button::Yes, true, false},  // equal: nothing asked
        {"2.9.100", Button::Yes, true, false},        // older: converted later
        {"0.0.0000", Button::Yes, true, false},
        {"3.1.0", Button::No, false, false},          // newer: conflict, stop
        {"3.1.0", Button::Yes, false, true},          // Yes looks for an update, still stops
    };
    for (const Case& c : cases) {
        state.database->setDatabaseInfo("version", c.version);
        // A seam per case, with its single scripted answer, so asked() starts empty and shows only
        // this case's question.
        gui::ScriptedDialogSeam answers({c.answer});
        gui::ScopedDialogSeam scoped(answers);
        bool checked = false;
        DatabaseGateHooks hooks = standardDatabaseGateHooks();
        // Replaces the online lookup by a flag, so the test needs no network.
        hooks.onlineUpdateCheck = [&](StartupState&) { checked = true; };
        EXPECT_EQ(gates({15}, hooks).run(state), c.goesOn) << c.version;
        EXPECT_EQ(checked, c.updateCheck) << c.version;
        if (c.goesOn) {
            EXPECT_TRUE(answers.asked().empty()) << c.version;
        } else {
            // An ASSERT, because the next lines read element 0. It leaves the whole test, not just
            // this case.
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].title, "Version conflict");
            EXPECT_NE(answers.asked()[0].message.find("Database version:  '3.1.0'"), std::string::npos);
        }
    }
}

TEST_F(DatabaseGates, SchemaThatCannotBeSynchronisedStopsWithTheReason) {
    // Creates the table with `naam` as a string column, which stays in the database file when the
    // connection is closed.
    ASSERT_TRUE(gates({7, 8, 17}).run(state));
    // Loading the new text discards the nodes of the old document. The database object made from
    // them goes first, and databaseElement is then pointed at the new tree.
    state.database.reset();
    schema.load_string("<database><table name=\"Item\"><column name=\"naam\" type=\"dbtypes.memoType\"/>"
                       "</table></database>");
    state.databaseElement = schema.first_child();
    // Connects afresh to the same file, where `naam` still has its first type. The type change
    // stops the run, and the message names the column.
    EXPECT_FALSE(gates({7, 8, 17}).run(state));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].message, "types changed: naam");
}

// ---- the connection dialog ----------------------------------------------------

// The icon file of the source tree above the test binary.
std::filesystem::path sourceIcon(const std::string& file) {
    // Climbs from the program directory towards the root, trying data/icons at each level: from
    // /src/build/bin it tries that directory, then /src/build, then /src. The root is its own
    // parent, which ends the loop, and an empty path then reports that nothing was found.
    for (std::filesystem::path p = programDirectory(); !p.empty() && p != p.parent_path(); p = p.parent_path())
        if (std::filesystem::exists(p / "data/icons" / file)) return p / "data/icons" / file;
    return {};
}

// A temporary installed tree with an icon and a settings file but no database: these tests
// exercise only the dialog and what it writes.
class ConnectionDialog : public testing::Test {
protected:
    void SetUp() override {
        // Must come before setProgramDirectory below, as the search starts from the real program
        // directory.
        const std::filesystem::path logo = sourceIcon("tvo.ico");
        ASSERT_FALSE(logo.empty()) << "no data/icons/tvo.ico above " << programDirectory();
        std::filesystem::create_directories(dir / "data/icons");
        std::filesystem::copy_file(logo, dir / "data/icons/tvo.ico");
        setProgramDirectory(dir.path() / "bin");
        writeFile(dir / "user-data/xml/settings-data.xml", settingsXml("oud", "/oud.fdb", "pw"));
    }
    void TearDown() override { setProgramDirectory({}); }
    // Delivers a button click straight to the dialog's handlers, without a mouse or an event loop.
    // The handlers have run when this returns, so a test can check the outcome on the next line.
    // The dialogs are not shown modally here, so that outcome is read from GetReturnCode().
    void press(gui::DbConfigDialog& dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(click);
    }

    TempDir dir;
};

TEST_F(ConnectionDialog, ShowsTheFailedSettings) {
    gui::DbConfigDialog dialog(nullptr, "db.example", "/data/tvo.fdb");
    EXPECT_EQ(dialog.GetTitle(), "Tessivo - Database Configuration");
    EXPECT_GE(dialog.GetSize().GetWidth(), 620);
    EXPECT_GE(dialog.GetSize().GetHeight(), 210);
    // Nothing is cut off at the right.
    const wxRect browse = dialog.browseButton()->GetScreenRect();
    EXPECT_LE(browse.GetRight(), dialog.GetScreenRect().GetRight()) << "the browse button is cut off";
    std::string message = dialog.messageText()->GetLabel().utf8_string();
    std::replace(message.begin(), message.end(), '\n', ' ');
    EXPECT_EQ(message, "Could not connect to Database \"/data/tvo.fdb\" at location \"db.example\". Please set the "
                       "correct Database server location and Database name.");
    EXPECT_EQ(dialog.getServer(), "db.example");
    EXPECT_EQ(dialog.getDatabasePath(), "/data/tvo.fdb");
    EXPECT_EQ(dialog.serverField()->GetSize().GetWidth(), 90);
    EXPECT_EQ(dialog.pathField()->GetSize().GetWidth(), 420);
    EXPECT_EQ(dialog.helpButton()->GetLabel(), "Help");
    // The user cannot enlarge the dialog, so everything has to fit at its initial size.
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
}

TEST_F(ConnectionDialog, OkWritesTheFieldsKeepingOtherSettings) {
    gui::DbConfigDialog dialog(nullptr, "oud", "/oud.fdb");
    dialog.serverField()->SetValue("nieuw");
    dialog.pathField()->SetValue("/nieuw.fdb");
    press(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // Asks a new DbSettings rather than the dialog, so the values are those that OK stored. The
    // password field was not touched, and "pw" must still be in the file.
    DbSettings settings;
    EXPECT_EQ(settings.getDbServer(), "nieuw");
    EXPECT_EQ(settings.getDbName(), "/nieuw.fdb");
    EXPECT_EQ(getSetting("cr_directory"), std::optional<std::string>("/klant"));
    EXPECT_EQ(getSetting("databasepassword"), std::optional<std::string>("pw"));
}

TEST_F(ConnectionDialog, ShowsTheReasonAndCorrectsThePassword) {
    gui::DbConfigDialog dialog(nullptr, "oud", "/oud.fdb",
                               "The database server refused the password. Check the database password.");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(dialog.reasonText(), nullptr);
    std::string reason = dialog.reasonText()->GetLabel().utf8_string();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    EXPECT_EQ(reason, "Reason: The database server refused the password. Check the database password.");
    EXPECT_TRUE(dialog.passwordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(dialog.getPassword(), "pw");  // preset from the settings file
    const wxRect browse = dialog.browseButton()->GetScreenRect();
    EXPECT_LE(browse.GetRight(), dialog.GetScreenRect().GetRight()) << "the browse button is cut off";
    // The reason text takes extra height, so the OK button is checked against the bottom edge as
    // well.
    EXPECT_LE(dialog.FindWindow(wxID_OK)->GetScreenRect().GetBottom(), dialog.GetScreenRect().GetBottom());
    dialog.passwordField()->SetValue("geheim");
    press(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(getSetting("databasepassword"), std::optional<std::string>("geheim"));
    EXPECT_EQ(getSetting("cr_directory"), std::optional<std::string>("/klant"));
}

TEST_F(ConnectionDialog, CancelLeavesTheSettingsFileAlone) {
    const std::string before = readFile(dir / "user-data/xml/settings-data.xml");
    gui::DbConfigDialog dialog(nullptr, "oud", "/oud.fdb");
    // An edited field gives Cancel something to discard; the file is then compared as a whole with
    // its earlier contents.
    dialog.serverField()->SetValue("nieuw");
    press(dialog, wxID_CANCEL);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(readFile(dir / "user-data/xml/settings-data.xml"), before);
}

}  // namespace

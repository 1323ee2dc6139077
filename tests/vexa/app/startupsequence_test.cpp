// The start-up chain in real windows: which gates stop, with what message.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/frame.h>

#include "support/testenv.h"
#include "vexa/app/appregistry.h"
#include "vexa/app/startupsequence.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"

using namespace vexa::app;
using vexa::gui::Button;
using vexa::gui::ScopedDialogSeam;
using vexa::gui::ScriptedDialogSeam;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

namespace {

// The first lower gates and gate 21 both read this text. The server value is empty, yet the
// description gates still go on: the entry only has to be there. minmizedtask is matched as
// spelled here, and its "True" is what makes gate 21 set noTaskbar.
const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings>"
    "<data name=\"databaseserver\" value=\"\"/><data name=\"databasenaam\" value=\"t.fdb\"/>"
    "<data name=\"minmizedtask\" value=\"True\"/></settings>";

// An installed tree in a temporary directory: <base>/bin/xml, <base>/user-data/xml.
class StartupTree : public testing::Test {
protected:
    // googletest builds a new fixture for each test, so a test may delete or overwrite these files
    // without harm to the next. The program directory is the bin directory, and user-data lies
    // beside it, not below it. Every file needed by the gates under test is written here in a
    // valid form; each failure test then spoils just one of them.
    void SetUp() override {
        vexa::setProgramDirectory(dir.path() / "bin");
        std::filesystem::create_directories(dir / "log");
        writeFile(dir / "user-data/xml/settings-data.xml", kSettings);
        writeFile(dir / "bin/xml/database.xml",
                  "<vexa><customerrequest/><database><table name=\"A\"><column name=\"x\" "
                  "type=\"dbtypes.stringType\"/><customerrequest/></table></database></vexa>");
        writeFile(dir / "bin/xml/panelviews.xml", "<panelviews/>");
    }

    // The chain up to (not including) the gates that need the database.
    StartupSequence descriptionGates() {
        // Picks the gates numbered 6 or lower out of the full standard chain, so the tests run the
        // real gates and not copies written for the test. A new framework gate with a number up to
        // 6 joins these tests by itself.
        StartupSequence all = standardStartupSequence(AppRegistry{});
        StartupSequence s;
        for (const Gate& g : all.gates())
            if (g.number <= 6) s.add(g);
        return s;
    }

    // The order of these three members matters. The scoped object takes the seam by reference, so
    // the seam must be built before it, and as members are destroyed in reverse order it also
    // outlives it.
    TempDir dir;
    ScriptedDialogSeam seam;
    ScopedDialogSeam scoped{seam};
};

}  // namespace

TEST_F(StartupTree, DescriptionGatesGoOnAndDropCustomerRequests) {
    StartupState state;
    ASSERT_TRUE(descriptionGates().run(state));
    EXPECT_TRUE(seam.asked().empty());
    ASSERT_TRUE(state.databaseElement);
    EXPECT_STREQ(state.databaseElement.name(), "database");
    // find_node walks the whole tree and gives a null node, which tests as false, if nothing
    // matches. So both customerrequest elements of the fixture must be gone: the one directly
    // below vexa and the one inside table A.
    EXPECT_FALSE(state.schemaDocument.find_node([](pugi::xml_node n) {
        return std::string(n.name()) == "customerrequest";
    }));
    ASSERT_NE(state.startupFrame, nullptr);
    EXPECT_EQ(state.startupFrame->GetTitle(), "Tessivo - Starting up");
    // The frame is made by these gates but not yet shown, so the test puts no window on the
    // screen.
    EXPECT_FALSE(state.startupFrame->IsShown());
}

TEST_F(StartupTree, MissingSchemaDescriptionStopsWithItsPath) {
    std::filesystem::remove(dir / "bin/xml/database.xml");
    StartupState state;
    EXPECT_FALSE(descriptionGates().run(state));
    // Exactly one message shows that the chain ended at the failing gate, as a later gate could
    // have added its own.
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
    EXPECT_EQ(seam.asked()[0].title, "Error");
    EXPECT_EQ(seam.asked()[0].message, "File not found: " + (dir / "bin/xml/database.xml").string());
}

TEST_F(StartupTree, MalformedSchemaDescriptionStopsWithAMessage) {
    // Neither element is closed, so the file exists but cannot be parsed. Only the file name is
    // looked for in the message, which leaves the parser's own wording free to change.
    writeFile(dir / "bin/xml/database.xml", "<vexa><database>");
    StartupState state;
    EXPECT_FALSE(descriptionGates().run(state));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_NE(seam.asked()[0].message.find("database.xml"), std::string::npos);
}

TEST_F(StartupTree, SettingsWithoutConnectionEntriesStop) {
    // This file is well-formed and present but holds neither databaseserver nor databasenaam, so
    // the stop comes from the missing entries and not from reading the file.
    writeFile(dir / "user-data/xml/settings-data.xml", "<settings><data name=\"cr_directory\" value=\"\"/></settings>");
    StartupState state;
    EXPECT_FALSE(descriptionGates().run(state));
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].kind, "errormessage");
}

TEST_F(StartupTree, MissingSettingsFileStopsAtTheSettingsGate) {
    StartupSequence all = standardStartupSequence(AppRegistry{});
    StartupSequence s;
    // Gate 21 runs alone here. The state therefore has no start-up frame, which changes how the
    // message text arrives.
    for (const Gate& g : all.gates())
        if (g.number == 21) s.add(g);
    std::filesystem::remove(dir / "user-data/xml/settings-data.xml");
    StartupState state;
    EXPECT_FALSE(s.run(state));
    ASSERT_EQ(seam.asked().size(), 1u);
    // Without the start-up frame as parent the message is wrapped.
    std::string shown = seam.asked()[0].message;
    // Turning each line break back into a space undoes the wrapping, so the text can be compared
    // with the full path in one piece.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, "File not found: " + (dir / "user-data/xml/settings-data.xml").string());
}

TEST_F(StartupTree, MinimisedTaskSettingAsksForNoTaskbarButton) {
    StartupSequence all = standardStartupSequence(AppRegistry{});
    StartupSequence s;
    for (const Gate& g : all.gates())
        if (g.number == 21) s.add(g);
    StartupState state;
    EXPECT_TRUE(s.run(state));
    EXPECT_TRUE(state.noTaskbar);
}

// The gates are added as 3, 1, 7, 2.5 and must run as 1, 2.5, 3, so the number decides and not the
// order of adding. Gate 2.5 records a 2 because the list holds ints. Gate 3 stops, so 7 is missing
// from the list and run gives false.
TEST(StartupSequence, GatesRunInNumberOrderAndAStopEndsTheChain) {
    std::vector<int> ran;
    StartupSequence s;
    s.add({3, "c", [&](StartupState&) { ran.push_back(3); return GateResult::Stop; }});
    s.add({1, "a", [&](StartupState&) { ran.push_back(1); return GateResult::GoOn; }});
    s.add({7, "d", [&](StartupState&) { ran.push_back(7); return GateResult::GoOn; }});
    s.add({2.5, "b", [&](StartupState&) { ran.push_back(2); return GateResult::GoOn; }});
    StartupState state;
    EXPECT_FALSE(s.run(state));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// run turns the exception into a plain false: if it escaped, this test would fail. The gate after
// it must not run, just as after a Stop.
TEST(StartupSequence, AnErrorInAGateStopsTheStartUp) {
    bool after = false;
    StartupSequence s;
    s.add({1, "throws", [](StartupState&) -> GateResult { throw std::runtime_error("boom"); }});
    s.add({2, "after", [&](StartupState&) { after = true; return GateResult::GoOn; }});
    StartupState state;
    EXPECT_FALSE(s.run(state));
    EXPECT_FALSE(after);
}

TEST(StartupSequence, TheApplicationsGatesTakeTheirNumberedPlacesAmongTheFrameworks) {
    AppRegistry application;
    application.addGate({25.5, "company data", [](StartupState&) { return GateResult::GoOn; }});
    application.addGate({8.5, "data conversion", [](StartupState&) { return GateResult::GoOn; }});
    const StartupSequence s = standardStartupSequence(application);
    std::vector<std::string> names;
    for (const Gate& g : s.gates()) names.push_back(g.name);
    // Gives the position of a name, or names.size() if it is absent. The ASSERT_LT below relies on
    // that to keep a missing gate from being used as an index.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("data conversion"), static_cast<long>(names.size()));
    EXPECT_EQ(s.gates()[at("data conversion") - 1].number, 8);
    EXPECT_EQ(s.gates()[at("data conversion") + 1].number, 9);
    EXPECT_EQ(s.gates()[at("company data") + 1].name, "main window");
    // A chain built from an empty registry has no gate 8.5, so an application's gates stay in its
    // own registry and do not leak into later chains.
    EXPECT_FALSE(standardStartupSequence(AppRegistry{}).has(8.5));
}

TEST(StartupSequence, AnApplicationGateOnAFrameworkGatesPlaceIsRefused) {
    AppRegistry application;
    application.addGate({26, "own window", [](StartupState&) { return GateResult::GoOn; }});
    // Number 26 is already taken by the framework. The clash shows while the chain is being built,
    // before any gate has run.
    EXPECT_THROW(standardStartupSequence(application), std::logic_error);
}

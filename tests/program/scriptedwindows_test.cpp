// Scripted runs of the real program reach what a user reaches: a menu entry
// opens a modal dialog, the script goes on inside it, fills its fields and
// presses its buttons, and the program keeps the result.
#include <gtest/gtest.h>

#include <algorithm>

#include <pugixml.hpp>

#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

class ScriptedWindows : public DatabaseSuite<ScriptedWindows> {
protected:
    // The columns of the persons' list as the closing program wrote them.
    static std::vector<std::string> personListColumns(const InstalledProgram& program) {
        pugi::xml_document configuration;
        const auto file = program.directory() / "user-data" / "xml" / "configuration.xml";
        if (!configuration.load_file(file.c_str())) return {};
        std::vector<std::string> columns;
        const pugi::xpath_node list =
            configuration.select_node("//card[@name='Persoon']/view/listview");
        for (pugi::xml_node column : list.node().children("column")) columns.push_back(column.attribute("name").value());
        return columns;
    }
};

TEST_F(ScriptedWindows, AMenuEntryOpensTheListDialogWhichTheScriptFillsAndCloses) {
    InstalledProgram program(db());
    ASSERT_TRUE(runScript(program,
                    "select database/Persoon\n"
                    "menu View/Customize listview\n"
                    "wait-dialog Customize listview\n"
                    "dialog-set Listview Zoeknaam\n"
                    "dialog-press Remove\n"
                    "dialog-set \"Column names\" Zoeknaam\n"
                    "dialog-press Add\n"
                    "dialog-set Listview Zoeknaam\n"
                    "dialog-press Up\n"
                    "dialog-press Ok\n"
                    "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: menu entry View/Customize listview"), std::string::npos) << log;
    EXPECT_NE(log.find("script: seen dialog Customize listview"), std::string::npos) << log;
    // Escape closed the export dialog without exporting.
    EXPECT_EQ(log.find("EXPORT:"), std::string::npos) << log;
    expectCleanScript(log);

    // Removed, added again at the end, then moved up one place.
    const std::vector<std::string> columns = personListColumns(program);
    ASSERT_GE(columns.size(), 2u) << log;
    EXPECT_EQ(columns[columns.size() - 2], "zoeknaam");
}

TEST_F(ScriptedWindows, KeysReachTheMainMenuTheShownViewAndTheDialogOnTop) {
    InstalledProgram program(db());
    // F4 is an accelerator of the main window's menu, F6 one of the table
    // view; Escape closes the dialog on top as its Cancel button.
    ASSERT_TRUE(runScript(program,
                    "select database/Persoon\n"
                    "key F4\n"
                    "wait-dialog Export\n"
                    "key Esc\n"
                    "key F6\n"
                    "wait-dialog Customize listview\n"
                    "dialog-press Ok\n"
                    "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: seen dialog Export"), std::string::npos) << log;
    EXPECT_NE(log.find("script: seen dialog Customize listview"), std::string::npos) << log;
    // Escape closed the export dialog without exporting.
    EXPECT_EQ(log.find("EXPORT:"), std::string::npos) << log;
    expectCleanScript(log);
}

TEST_F(ScriptedWindows, AStaleSavedCollectionCostsNothingElseAndIsWrittenBack) {
    InstalledProgram program(db());
    // The first table's file entry names a column its table no longer has;
    // the entries after it, of that table and of a later one, and the card
    // of a table the program does not show, must all survive a run.
    const std::string sort = "<sort columnname=\"naam\" ascending=\"True\"/><selection>[]</selection>";
    const std::string stale =
        "<collection name=\"Oud\"><sort columnname=\"naam\" ascending=\"True\"/><selection>[]</selection>"
        "<condition columnname=\"vervallen_kolom\" operator=\"equals\" value=\"x\"/></collection>";
    writeFile(program.directory() / "user-data" / "xml" / "collection.xml",
              "<?xml version=\"1.0\"?>\n<cards>"
              "<card name=\"Instantie\"><collections>" + stale +
                  "<collection name=\"Klanten\">" + sort + "</collection></collections></card>"
              "<card name=\"Verdwenen\"><collections><collection name=\"Iets\">" + sort +
                  "</collection></collections></card>"
              "<card name=\"Persoon\"><collections><collection name=\"Leveranciers\">" + sort +
                  "</collection></collections></card>"
              "</cards>\n");
    ASSERT_TRUE(runScript(program, "select database/Persoon\nclose\n", {}, 120)) << program.log();

    pugi::xml_document written;
    ASSERT_TRUE(written.load_file((program.directory() / "user-data" / "xml" / "collection.xml").c_str()));
    const auto names = [&](const char* table) {
        std::vector<std::string> found;
        const std::string path = std::string("//card[@name='") + table + "']/collections/collection";
        for (const pugi::xpath_node& e : written.select_nodes(path.c_str()))
            found.push_back(e.node().attribute("name").value());
        return found;
    };
    EXPECT_EQ(names("Instantie"), (std::vector<std::string>{"default", "Klanten", "Oud"}));
    EXPECT_EQ(names("Persoon"), (std::vector<std::string>{"default", "Leveranciers"}));
    EXPECT_EQ(names("Verdwenen"), std::vector<std::string>{"Iets"});
    EXPECT_TRUE(written.select_node("//collection[@name='Oud']/condition[@columnname='vervallen_kolom']"));
    EXPECT_NE(program.log().find("vervallen_kolom"), std::string::npos) << program.log();
}

TEST_F(ScriptedWindows, TheMainMenusDrawnButtonsOpenTheirViews) {
    InstalledProgram program(db());
    ASSERT_TRUE(runScript(program,
                    "select database/Hoofdmenu\n"
                    "button Organisations\n"
                    "sleep 300\n"
                    "select database/Hoofdmenu\n"
                    "button Persons\n"
                    "sleep 300\n"
                    "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: button Organisations found"), std::string::npos) << log;
    EXPECT_NE(log.find("script: button Persons found"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;
    // The last view shown is the one the program starts with next time.
    pugi::xml_document configuration;
    ASSERT_TRUE(configuration.load_file(
        (program.directory() / "user-data" / "xml" / "configuration.xml").c_str()));
    EXPECT_STREQ(configuration.document_element().attribute("url").value(), "database/Persoon");
}

TEST_F(ScriptedWindows, WhatTheScriptCannotFindIsLoggedAndTheRunGoesOn) {
    InstalledProgram program(db());
    ASSERT_TRUE(runScript(program,
                    "select database/Persoon\n"
                    "menu View/Nothing like this\n"
                    "dialog-press Ok\n"
                    "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: failed: no entry Nothing like this in the menu View"), std::string::npos) << log;
    EXPECT_NE(log.find("script: failed: no dialog is on top"), std::string::npos) << log;
    EXPECT_NE(log.find("script: end"), std::string::npos) << log;
}

}  // namespace
}  // namespace tessivo::test

// Scripted runs of the real program reach what a user reaches: a menu entry
// opens a modal dialog, the script goes on inside it, fills its fields and
// presses its buttons, and the program keeps the result.
#include <gtest/gtest.h>

#include <algorithm>

#include <pugixml.hpp>

#include "support/installedprogram.h"

namespace tessivo::test {
namespace {

class ScriptedWindows : public DatabaseSuite<ScriptedWindows> {
protected:
    // Runs `script` to its end and the program to its close; false when
    // either does not happen in time.
    static bool run(InstalledProgram& program, const std::string& script) {
        writeFile(program.directory() / "script.txt", script);
        const pid_t pid = program.start({"-nocheckrunning"},
                                        {{"TESSIVO_SCRIPT", (program.directory() / "script.txt").string()}});
        return InstalledProgram::exitStatus(pid, 120) == 0;
    }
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
    ASSERT_TRUE(run(program,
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
                    "close\n"))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: menu entry View/Customize listview"), std::string::npos) << log;
    EXPECT_NE(log.find("script: seen dialog Customize listview"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: timeout"), std::string::npos) << log;
    EXPECT_NE(log.find("script: end"), std::string::npos) << log;

    // Removed, added again at the end, then moved up one place.
    const std::vector<std::string> columns = personListColumns(program);
    ASSERT_GE(columns.size(), 2u) << log;
    EXPECT_EQ(columns[columns.size() - 2], "zoeknaam");
}

TEST_F(ScriptedWindows, WhatTheScriptCannotFindIsLoggedAndTheRunGoesOn) {
    InstalledProgram program(db());
    ASSERT_TRUE(run(program,
                    "select database/Persoon\n"
                    "menu View/Nothing like this\n"
                    "dialog-press Ok\n"
                    "close\n"))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: failed: no entry Nothing like this in the menu View"), std::string::npos) << log;
    EXPECT_NE(log.find("script: failed: no dialog is on top"), std::string::npos) << log;
    EXPECT_NE(log.find("script: end"), std::string::npos) << log;
}

}  // namespace
}  // namespace tessivo::test

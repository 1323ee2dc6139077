// Scripted runs of the real program: an installed copy started with a
// TESSIVO_SCRIPT file that drives its windows as a user does (see the
// script interpreter for the commands), and what the tests set up around
// it and read back afterwards: settings, a harmless desktop handler that
// keeps what it is asked to show, and the rows of the test database.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/installedprogram.h"
#include "vexa/persistence/firebird/transaction.h"

namespace tessivo::test {

// Adds `settings` to the installed settings file of `program`; the values
// are written as given (XML escapes included).
inline void addSettings(const InstalledProgram& program, const std::map<std::string, std::string>& settings) {
    const std::filesystem::path file = program.directory() / "user-data" / "xml" / "settings-data.xml";
    std::string text = readFile(file);
    std::string entries;
    for (const auto& [name, value] : settings) entries += "\t<data name=\"" + name + "\" value=\"" + value + "\" />\n";
    text.insert(text.rfind("</settings>"), entries);
    writeFile(file, text);
}

// Makes the folders "sjablonen", holding the fixtures' letter template
// "brief.ott", and "documenten" in the installed tree and names them in
// its settings (`sjabloonpath`, `documentpath`) with `settings` besides;
// answers the documents folder.
inline std::filesystem::path useLetterFolders(const InstalledProgram& program,
                                              std::map<std::string, std::string> settings = {}) {
    const std::filesystem::path templates = program.directory() / "sjablonen";
    const std::filesystem::path documents = program.directory() / "documenten";
    std::filesystem::create_directories(templates);
    std::filesystem::create_directories(documents);
    std::filesystem::copy_file(std::filesystem::path(TESSIVO_FIXTURES_DIR) / "correspondentie" / "brief.ott",
                               templates / "brief.ott");
    settings["sjabloonpath"] = templates.string();
    settings["documentpath"] = documents.string();
    addSettings(program, settings);
    return documents;
}

// A folder holding an xdg-open that copies the file it is given into
// `opened` and then makes `opened`/shown; put first on the PATH (see
// pathWith) it stands in for the desktop's handler.
inline std::filesystem::path fakeDesktop(const InstalledProgram& program, const std::filesystem::path& opened) {
    const std::filesystem::path bin = program.directory() / "desktop";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(opened);
    const std::filesystem::path opener = bin / "xdg-open";
    writeFile(opener, "#!/bin/sh\ncp \"$1\" '" + opened.string() + "/' && touch '" + opened.string() + "/shown'\n");
    ::chmod(opener.c_str(), 0755);
    return bin;
}

// The PATH of this process with `folder` first.
inline std::string pathWith(const std::filesystem::path& folder) {
    const char* path = std::getenv("PATH");
    return folder.string() + ":" + (path ? path : "");
}

// Runs `script` with the environment values `environment` to its end and
// the program to its close; false when that does not happen within
// `seconds` or the program fails.
inline bool runScript(InstalledProgram& program, const std::string& script,
                      std::map<std::string, std::string> environment = {}, int seconds = 180) {
    writeFile(program.directory() / "script.txt", script);
    environment["TESSIVO_SCRIPT"] = (program.directory() / "script.txt").string();
    const pid_t pid = program.start({"-nocheckrunning"}, environment);
    return InstalledProgram::exitStatus(pid, seconds) == 0;
}

// Checks that the script of `log` reached its end with no step failing or
// timing out.
inline void expectCleanScript(const std::string& log) {
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: timeout"), std::string::npos) << log;
    EXPECT_NE(log.find("script: end"), std::string::npos) << log;
}

// Script lines that store a new person on the shown persons view.
inline std::string newPersonLines(const std::string& first, const std::string& last, const std::string& email = "") {
    std::string lines = "new\nset voornaam " + first + "\nset achternaam " + last + "\n";
    if (!email.empty()) lines += "set email " + email + "\n";
    return lines + "store\nwait-row " + last + "\n";
}

// The rows of `sql`, read in a read-only transaction of their own.
inline std::vector<vexa::ValueList> queryRows(const TestDatabase& database, const std::string& sql) {
    vexa::fb::Attachment att = database.connect();
    vexa::fb::Transaction tr(att, vexa::fb::Access::ReadOnly);
    std::vector<vexa::ValueList> out = tr.fetchAll(sql);
    tr.commit();
    return out;
}

// The first column of the first row of `sql`, a count.
inline std::int64_t queryCount(const TestDatabase& database, const std::string& sql) {
    return queryRows(database, sql).at(0).at(0).asInt();
}

}  // namespace tessivo::test

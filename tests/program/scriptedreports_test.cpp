// A scripted run of the real program prints an organisations report: the
// organisations view's Edit/Actions menu asks which cards and the subtitle (the
// script takes the proposed answers), the print preview opens, and its
// pages are written as a PDF file, which pdftotext reads back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include <pugixml.hpp>

#include "support/installedprogram.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

class ScriptedReports : public DatabaseSuite<ScriptedReports> {
protected:
    // A record of `table` with `values` over every column's default, written
    // straight into the test database.
    static std::int64_t add(vexa::persistence::Database& database, const std::string& table,
                            const vexa::persistence::ValuesMap& values) {
        vexa::persistence::Table& t = database.getTableByName(table);
        vexa::persistence::ValuesMap all;
        for (std::size_t i = 0; i < t.getColumnNames().size(); ++i)
            all[t.getColumnNames()[i]] = t.getColumnTypes()[i]->defaultValue();
        for (const auto& [column, value] : values) all[column] = value;
        return t.addObject(all)->getId();
    }
};

TEST_F(ScriptedReports, TheContactPersonsReportOfTheOrganisationsView) {
    InstalledProgram program(db());
    {
        pugi::xml_document schema;
        ASSERT_TRUE(schema.load_file(TESSIVO_BUILD_DIR "/bin/xml/database.xml"));
        vexa::persistence::Database database(schema.document_element().first_child(), db().server().host, db().path(),
                                             db().password());
        database.initialize();
        const std::int64_t bakker =
            add(database, "Instantie", {{"naam", std::string("Broodnodig")},
                                        {"naam_officieel", std::string("Bakkerij Broodnodig B.V.")},
                                        {"post_woonplaats", std::string("ARNHEM")}});
        const std::int64_t anna = add(database, "Persoon", {{"naam_volledig_formeel", std::string("A. de Boer")}});
        add(database, "Functie", {{"id_instantie", bakker}, {"id_persoon", anna},
                                  {"telefoon", std::string("026-2222222")}, {"email", std::string("anna@broodnodig.nl")}});
    }
    const std::filesystem::path pdf = program.directory() / "contactpersonen.pdf";
    writeFile(program.directory() / "script.txt",
              "select database/Instantie\n"
              "wait-row Broodnodig\n"
              "menu Edit/Actions/Contact persons overview\n"
              "save-preview " + pdf.string() + "\n"
              "close\n");
    const pid_t pid = program.start({"-nocheckrunning"},
                                    {{"TESSIVO_SCRIPT", (program.directory() / "script.txt").string()}});
    ASSERT_EQ(InstalledProgram::exitStatus(pid, 120), 0) << program.log();
    const std::string log = program.log();
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: timeout"), std::string::npos) << log;
    EXPECT_NE(log.find("saved as " + pdf.string()), std::string::npos) << log;

    const std::string text = pdfText(pdf);
    for (const char* expected : {"Organisations - Overzicht contactpersonen", "Bakkerij Broodnodig B.V.", "ARNHEM",
                                 "A. de Boer", "026-2222222", "anna@broodnodig.nl", "Datum: "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace tessivo::test

// A scripted run of the real program prints an organisations report: the
// organisations view's Edit/Actions menu asks which cards and the subtitle (the
// script takes the proposed answers), the print preview opens, and its
// pages are written as a PDF file, which pdftotext reads back.
#include <gtest/gtest.h>

#include "support/pdftext.h"
#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

class ScriptedReports : public DatabaseSuite<ScriptedReports> {};

TEST_F(ScriptedReports, TheContactPersonsReportOfTheOrganisationsView) {
    InstalledProgram program(db());
    {
        ProgramDatabase database(db());
        const std::int64_t bakker =
            database.add("Instantie", {{"naam", std::string("Broodnodig")},
                                        {"naam_officieel", std::string("Bakkerij Broodnodig B.V.")},
                                        {"post_woonplaats", std::string("ARNHEM")}});
        const std::int64_t anna = database.add("Persoon", {{"naam_volledig_formeel", std::string("A. de Boer")}});
        database.add("Functie", {{"id_instantie", bakker}, {"id_persoon", anna},
                                  {"telefoon", std::string("026-2222222")}, {"email", std::string("anna@broodnodig.nl")}});
    }
    const std::filesystem::path pdf = program.directory() / "contactpersonen.pdf";
    ASSERT_TRUE(runScript(program,
                          "select database/Instantie\n"
                          "wait-row Broodnodig\n"
                          "menu Edit/Actions/Contact persons overview\n"
                          "save-preview " + pdf.string() + "\n"
                          "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    EXPECT_NE(log.find("saved as " + pdf.string()), std::string::npos) << log;

    const std::string text = pdfText(pdf);
    for (const char* expected : {"Organisations - Overzicht contactpersonen", "Bakkerij Broodnodig B.V.", "ARNHEM",
                                 "A. de Boer", "026-2222222", "anna@broodnodig.nl", "Datum: "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace tessivo::test

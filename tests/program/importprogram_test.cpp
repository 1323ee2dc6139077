// A scripted run of the real program through File > Import with the example
// file shipped in data/import and its saved connections: the options
// dialog, the import dialog opening the definition, the import itself and
// its report, shown with the desktop's handler (a harmless xdg-open first
// on the PATH keeps a copy); then the persons, organisations and positions
// the run made, read from the database.
#include <gtest/gtest.h>

#include <set>

#include "support/scriptedprogram.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;

class ImportProgram : public DatabaseSuite<ImportProgram> {
protected:
    std::vector<vexa::ValueList> rows(const std::string& sql) { return queryRows(db(), sql); }
    std::int64_t count(const std::string& sql) { return queryCount(db(), sql); }
};

TEST_F(ImportProgram, FileImportOfTheExampleMakesItsPersonsOrganisationsAndPositions) {
    InstalledProgram program(db());
    const fs::path examples = program.directory() / "data" / "import";
    const fs::path opened = program.directory() / "opened";
    const fs::path desktop = fakeDesktop(program, opened);

    ASSERT_TRUE(runScript(program,
              "select database/Persoon\n"
              "menu File/Import\n"
              "wait-dialog Import - CSV options\n"
              "dialog-set \"Import file\" " + (examples / "relaties.csv").string() + "\n"
              "dialog-press Next >\n"
              "wait-dialog Import\n"
              "dialog-press Open\n"
              "wait-dialog Options\n"
              "dialog-set File " + (examples / "relaties.imp").string() + "\n"
              "dialog-press OK\n"
              "wait-dialog Import\n"
              "dialog-press Import\n"
              "wait-file " + (opened / "shown").string() + "\n"
              "close\n",
              {{"PATH", pathWith(desktop)}}))
        << program.log();
    expectCleanScript(program.log());

    // Twenty rows; Jansen twice, one short line without organisation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Persoon WHERE deleted = 0"), 19);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Instantie WHERE deleted = 0"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Functie WHERE deleted = 0"), 19);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Functie f WHERE NOT EXISTS (SELECT 1 FROM Persoon p WHERE p.id = "
                    "f.id_persoon) OR NOT EXISTS (SELECT 1 FROM Instantie i WHERE i.id = f.id_instantie)"),
              0)
        << "no position without its person and organisation";
    // Every person and organisation its own sequence number, taken in a row.
    for (const char* table : {"Persoon", "Instantie"}) {
        SCOPED_TRACE(table);
        const std::int64_t n = count(std::string("SELECT COUNT(*) FROM ") + table);
        EXPECT_EQ(count(std::string("SELECT COUNT(DISTINCT volgnummer) FROM ") + table), n);
        EXPECT_EQ(count(std::string("SELECT MAX(volgnummer) - MIN(volgnummer) + 1 FROM ") + table), n);
    }
    // The card rules ran: derived names and postal barcode.
    const auto berg = rows("SELECT naam_volledig_informeel, kixcode FROM Persoon WHERE achternaam = 'Berg'");
    ASSERT_EQ(berg.size(), 1u);
    ASSERT_TRUE(berg[0].at(0).isBytes());
    EXPECT_EQ(berg[0][0].asBytes().data, "Pieter van der Berg");
    EXPECT_TRUE(berg[0].at(1).isBytes() && !berg[0][1].asBytes().data.empty()) << "KIX code";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Functie WHERE instantie_Persoon = 'Bakkerij De Korenaar - Pieter van der "
                    "Berg'"),
              1);

    // The report, as shown.
    const std::string report = readFile(opened / "importlog.doc");
    EXPECT_NE(report.find("Succesfull imports: 20"), std::string::npos) << report;
    EXPECT_NE(report.find("Persoon: Jansen"), std::string::npos) << report;
    EXPECT_NE(report.find("Failed imports: 1"), std::string::npos) << report;
}

}  // namespace
}  // namespace tessivo::test

// A scripted run of the real program that writes a letter: a person is
// stored, the card's New letter button asks for the template, the
// correspondence dialog is confirmed, and the merged letter lies in the
// document directory under the name the document name pattern gives, holding
// the person's name, and is shown with the desktop's handler. And a file
// filed for a person: the card's Import menu, the file chooser and the
// correspondence dialog answered by the script, the copy and its records
// checked.
#include <gtest/gtest.h>

#include "support/office.h"
#include "support/scriptedprogram.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;

class LetterScript : public DatabaseSuite<LetterScript> {};

TEST_F(LetterScript, ANewLetterFromATemplateIsFiledUnderThePatternsNameAndHoldsThePersonsName) {
    SKIP_WITHOUT_OFFICE();
    InstalledProgram program(db());
    const fs::path documents = useLetterFolders(
        program, {{"documentname", "/persoon_achternaam/&quot; - &quot;/betreft/&quot; &quot;/kenmerk"}});
    ProgramDatabase database(db());
    database.add("Sjabloon", {{"naam", "Offertebrief"}, {"betreft", "Offerte"}, {"filename", "brief.ott"}});
    const fs::path opened = program.directory() / "opened";
    const fs::path desktop = fakeDesktop(program, opened);

    ASSERT_TRUE(runScript(program,
              "select database/Persoon\n"
              "new\n"
              "set voornaam Carla\n"
              "set voorletters C.\n"
              "set achternaam Briefschrijver\n"
              "store\n"
              "wait-row Briefschrijver\n"
              "button New letter\n"
              "wait-dialog Select a template\n"
              "sleep 500\n"
              "dialog-press Ok\n"
              "wait-dialog Correspondentie\n"
              "dialog-press Ok\n"
              "wait-file " + (opened / "shown").string() + "\n"
              "close\n",
              {{"PATH", pathWith(desktop)}}))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);

    // The letter's records, as the program stored them.
    vexa::persistence::Table& letters = database.table("Correspondentie");
    const auto ids = letters.getIdList();
    ASSERT_EQ(ids.size(), 1u) << log;
    auto letter = letters.getObjectById(ids.front());
    EXPECT_EQ(letter->get("betreft").asText(), "Offerte");
    const std::string kenmerk = letter->get("kenmerk").asText();
    ASSERT_FALSE(kenmerk.empty());
    ASSERT_TRUE(letter->get("id_document").isInt()) << log;
    auto document = database.table("Document").getObjectById(letter->get("id_document").asInt());
    const std::string name = "Briefschrijver - Offerte " + kenmerk + ".odt";
    EXPECT_EQ(document->get("filename").asText(), name);

    // The file under that name, with the person's name in it, is what was shown.
    const fs::path file = documents / name;
    ASSERT_TRUE(fs::is_regular_file(file)) << log;
    EXPECT_TRUE(fs::is_regular_file(opened / name));
    TempDir converted;
    const std::vector<std::string> lines = documentAsText(file, converted.path());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("C. Briefschrijver"), std::string::npos) << text;
    EXPECT_NE(text.find("Geachte heer/mevrouw Briefschrijver,"), std::string::npos) << text;
    EXPECT_NE(text.find("Kenmerk: " + kenmerk), std::string::npos) << text;
    EXPECT_NE(text.find("Betreft: Offerte"), std::string::npos) << text;
    EXPECT_EQ(text.find("«"), std::string::npos) << text;
}

// ---- filing a file on disk for a person ---------------------------------------------------

TEST_F(LetterScript, APdfChosenThroughTheImportMenuIsFiledForThePersonAsACopy) {
    InstalledProgram program(db());
    const fs::path documents = program.directory() / "documenten";
    const fs::path inbox = program.directory() / "post in";
    fs::create_directories(documents);
    fs::create_directories(inbox);
    const fs::path sample = fs::path(TESSIVO_FIXTURES_DIR) / "documents" / "rapport.pdf";
    const fs::path source = inbox / "rapport.pdf";
    fs::copy_file(sample, source);
    addSettings(program, {{"documentpath", documents.string()},
                          {"documentname", "/persoon_achternaam/&quot; - &quot;/betreft/&quot; &quot;/kenmerk"},
                          {"importeren_document", "wissen"}});

    ASSERT_TRUE(runScript(program,
              "select database/Persoon\n"
              "new\n"
              "set voornaam Ines\n"
              "set voorletters I.\n"
              "set achternaam Archief\n"
              "store\n"
              "wait-row Archief\n"
              "answer-popup File\n"
              "answer-files \"" + source.string() + "\"\n"
              "button Import...\n"
              "wait-dialog Correspondentie\n"
              "sleep 500\n"
              "dialog-press Ok\n"
              "close\n"))  // once the dialog is gone: the file is filed before it returns
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    EXPECT_NE(log.find("script: popup menu \"File\" -> File"), std::string::npos) << log;

    ProgramDatabase database(db());
    const auto personIds = database.table("Persoon").getIdList(
        {vexa::persistence::Condition::equals("Persoon", "achternaam", vexa::Value("Archief"))});
    ASSERT_EQ(personIds.size(), 1u) << log;
    vexa::persistence::Table& letters = database.table("Correspondentie");
    const auto ids =
        letters.getIdList({vexa::persistence::Condition::equals("Correspondentie", "id_persoon", vexa::Value(personIds.front()))});
    ASSERT_EQ(ids.size(), 1u) << log;
    auto letter = letters.getObjectById(ids.front());
    const std::string kenmerk = letter->get("kenmerk").asText();
    EXPECT_EQ(letter->get("betreft").asText(), "rapport");
    EXPECT_EQ(letter->get("soort").asText(), "Incoming");
    EXPECT_EQ(letter->get("tag").asText(), "'overig', .pdf");
    ASSERT_TRUE(letter->get("id_document").isInt()) << log;
    auto document = database.table("Document").getObjectById(letter->get("id_document").asInt());
    const fs::path filedFile = documents / ("Archief - rapport " + kenmerk + ".pdf");
    EXPECT_EQ(document->get("filename").asText(), filedFile.filename().string());
    EXPECT_EQ(document->get("extension").asText(), ".pdf");

    // The copy is the chosen file, byte for byte; the source went as the settings say.
    ASSERT_TRUE(fs::is_regular_file(filedFile)) << log;
    EXPECT_EQ(readFile(filedFile), readFile(sample));
    EXPECT_FALSE(fs::exists(source));
    for (const auto& entry : fs::directory_iterator(documents)) EXPECT_EQ(entry.path(), filedFile);
}

}  // namespace
}  // namespace tessivo::test

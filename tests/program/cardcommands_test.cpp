// Scripted runs of the real program through the commands of its cards that
// reach outside the database: the person card's address labels printed to
// the test PDF printer, files filed for a position and several files filed
// at once, the employee card's hours and projects, and a mailing sent as
// e-mail to a mail server on loopback. Each run checks what the user would
// find afterwards: the records, the files, the printed labels and the mail.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "support/loopbackmailserver.h"
#include "support/office.h"
#include "support/printedlabels.h"
#include "support/scriptedprogram.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;
using vexa::Value;
using vexa::persistence::Condition;

// The ids of the records of `table` whose `column` is `value`.
std::vector<std::int64_t> idsWhere(ProgramDatabase& database, const std::string& table, const std::string& column,
                                   const Value& value) {
    return database.table(table).getIdList({Condition::equals(table, column, value)});
}

// ---- the person card's labels ---------------------------------------------------------------

class PersonLabelsProgram : public DatabaseSuite<PersonLabelsProgram> {};

TEST_F(PersonLabelsProgram, TheCardsLabelButtonsPrintTheHomeDeliveryAndPositionLabels) {
    PrintedLabels labels;
    ASSERT_TRUE(labels.ready()) << PrintedLabels::setUpHint();
    InstalledProgram program(db());
    {
        ProgramDatabase database(db());
        database.empty({"Settings"});
        database.add("Settings", {{"dymo_filenaam", std::string(TESSIVO_SOURCE_DIR "/data/labels/address-89x36.glabels")},
                                  {"dymo_printernaam", labels.printer()}});
        const std::int64_t nederland = database.add("Land", {{"landnaam", std::string("Nederland")},
                                                             {"landnaam_officieel", std::string("Koninkrijk der Nederlanden")},
                                                             {"adresaanhef_mannelijk", std::string("De heer")},
                                                             {"adresaanhef_tav", std::string("T.a.v.")},
                                                             {"positie_persoon", std::string("Boven Instantienaam")}});
        const std::int64_t duitsland = database.add("Land", {{"landnaam", std::string("Duitsland")},
                                                             {"landnaam_officieel", std::string("Bondsrepubliek Duitsland")}});
        const std::int64_t jan = database.add("Persoon", {{"geslacht", std::string("Man")},
                                                          {"achternaam", std::string("Etiketsma")},
                                                          {"naam_volledig_formeel", std::string("J. Etiketsma")},
                                                          {"adresblok", std::string("Museumstraat 1\n1071 XX  AMSTERDAM")},
                                                          {"id_land", nederland},
                                                          {"ss_aflever_straatnaam", std::string("Hauptstrasse")},
                                                          {"ss_aflever_huisnummer", std::string("5")},
                                                          {"ss_aflever_postcode", std::string("10115")},
                                                          {"ss_aflever_woonplaats", std::string("BERLIN")},
                                                          {"ss_aflever_id_land", duitsland}});
        const std::int64_t museum =
            database.add("Instantie", {{"naam_officieel", std::string("Stichting Het Museum")},
                                       {"post_adresblok", std::string("Postbus 74888\n1070 DN  AMSTERDAM")},
                                       {"id_post_land", nederland}});
        database.add("Functie", {{"id_persoon", jan}, {"id_instantie", museum}, {"functie", std::string("Conservator")}});
    }

    ASSERT_TRUE(runScript(program,
                          "select database/Persoon\n"
                          "wait-row Etiketsma\n"
                          "button Print label\n"
                          "button Delivery label\n"
                          "button Label\n"
                          "sleep 500\n"
                          "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    // Every label went to the printer: no message box was shown.
    EXPECT_EQ(log.find("script: errormessage"), std::string::npos) << log;

    const std::string home = labels.waitFor("De heer J. Etiketsma\nMuseumstraat 1\n1071 XX AMSTERDAM");
    EXPECT_EQ(home.find("Nederlanden"), std::string::npos) << "no country line at home: " << home;
    labels.waitFor("De heer J. Etiketsma\nHauptstrasse 5\n10115 BERLIN\nBondsrepubliek Duitsland");
    labels.waitFor("T.a.v. De heer J. Etiketsma\nStichting Het Museum\nPostbus 74888\n1070 DN AMSTERDAM");
}

// ---- filing files ---------------------------------------------------------------------------

class FilingProgram : public DatabaseSuite<FilingProgram> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        program_ = std::make_unique<InstalledProgram>(db());
        documents_ = program_->directory() / "documenten";
        inbox_ = program_->directory() / "post in";
        fs::create_directories(documents_);
        fs::create_directories(inbox_);
    }
    // The document settings with `settings` besides; documents are named
    // "<last name> - <subject> <reference>".
    void useSettings(std::map<std::string, std::string> settings) {
        settings["documentpath"] = documents_.string();
        settings["documentname"] = "/persoon_achternaam/&quot; - &quot;/betreft/&quot; &quot;/kenmerk";
        addSettings(*program_, settings);
    }
    // A copy of the sample PDF in the inbox under `name`.
    fs::path inboxPdf(const std::string& name) {
        fs::copy_file(kSample, inbox_ / name);
        return inbox_ / name;
    }
    // Checks that `letter` has a document of the name the pattern gives for
    // `lastName` and whose file, under the document folder, holds `content`.
    void expectFiled(ProgramDatabase& database, vexa::persistence::DBObject& letter, const std::string& lastName,
                     const std::string& extension, const std::string& content) {
        const std::string subject = letter.get("betreft").asText();
        ASSERT_TRUE(letter.get("id_document").isInt()) << subject;
        auto document = database.table("Document").getObjectById(letter.get("id_document").asInt());
        const std::string name = document->get("filename").asText();
        EXPECT_EQ(name, lastName + " - " + subject + " " + letter.get("kenmerk").asText() + extension);
        fs::path filed;
        for (const auto& entry : fs::recursive_directory_iterator(documents_))
            if (entry.path().filename() == name) filed = entry.path();
        ASSERT_FALSE(filed.empty()) << name << " is not under " << documents_;
        EXPECT_EQ(readFile(filed), content) << name;
    }

    const fs::path kSample = fs::path(TESSIVO_FIXTURES_DIR) / "documents" / "rapport.pdf";
    std::unique_ptr<InstalledProgram> program_;
    fs::path documents_;
    fs::path inbox_;
};

TEST_F(FilingProgram, FileToPositionFilesTheChosenFileForThePersonsPosition) {
    const fs::path source = inboxPdf("offerte.pdf");
    useSettings({{"importeren_document", "bewaren"}});
    std::int64_t person = 0;
    std::int64_t organisation = 0;
    std::int64_t position = 0;
    {
        ProgramDatabase database(db());
        person = database.add("Persoon", {{"voornaam", std::string("Frans")}, {"achternaam", std::string("Functionaris")}});
        organisation = database.add("Instantie", {{"naam", std::string("Archiefdienst")},
                                                  {"naam_officieel", std::string("Archiefdienst B.V.")}});
        position = database.add("Functie", {{"id_persoon", person}, {"id_instantie", organisation},
                                            {"functie", std::string("Archivaris")}});
    }

    ASSERT_TRUE(runScript(*program_,
                          "select database/Persoon\n"
                          "wait-row Functionaris\n"
                          "answer-popup File\n"
                          "answer-files \"" + source.string() + "\"\n"
                          "button File to position\n"
                          "wait-dialog Correspondentie\n"
                          "sleep 500\n"
                          "dialog-press Ok\n"
                          "close\n"))
        << program_->log();
    const std::string log = program_->log();
    expectCleanScript(log);

    ProgramDatabase database(db());
    const auto ids = idsWhere(database, "Correspondentie", "id_functie", Value(position));
    ASSERT_EQ(ids.size(), 1u) << log;
    auto letter = database.table("Correspondentie").getObjectById(ids.front());
    EXPECT_EQ(letter->get("id_persoon"), Value(person));
    EXPECT_EQ(letter->get("id_instantie"), Value(organisation));
    EXPECT_EQ(letter->get("betreft").asText(), "offerte");
    EXPECT_EQ(letter->get("soort").asText(), "Incoming");
    expectFiled(database, *letter, "Functionaris", ".pdf", readFile(kSample));
    EXPECT_TRUE(fs::exists(source)) << "the original stays, as the settings say";
}

TEST_F(FilingProgram, SeveralFilesChosenAtOnceAreEachFiledWithoutTheirDialogs) {
    const std::vector<fs::path> sources = {inboxPdf("factuur.pdf"), inboxPdf("aanmaning.pdf"), inbox_ / "notulen.txt"};
    writeFile(sources[2], "Notulen van het overleg\n");
    useSettings({{"importeren_document", "wissen"}, {"meerdere_documenten", "True"}, {"document_dialog_tonen", "False"}});
    std::int64_t person = 0;
    {
        ProgramDatabase database(db());
        person = database.add("Persoon", {{"voornaam", std::string("Stapel")}, {"achternaam", std::string("Ordner")}});
    }

    std::string chosen;
    for (const fs::path& source : sources) chosen += " \"" + source.string() + "\"";
    ASSERT_TRUE(runScript(*program_,
                          "select database/Persoon\n"
                          "wait-row Ordner\n"
                          "answer-popup File\n"
                          "answer-files" + chosen + "\n"
                          "button Import...\n"
                          "sleep 1000\n"
                          "close\n"))
        << program_->log();
    const std::string log = program_->log();
    expectCleanScript(log);
    EXPECT_EQ(log.find("script: seen dialog Correspondentie"), std::string::npos) << "no dialog per file: " << log;

    ProgramDatabase database(db());
    const auto ids = idsWhere(database, "Correspondentie", "id_persoon", Value(person));
    ASSERT_EQ(ids.size(), sources.size()) << log;
    std::set<std::string> subjects;
    for (std::int64_t id : ids) {
        auto letter = database.table("Correspondentie").getObjectById(id);
        const bool notes = letter->get("betreft").asText() == "notulen";
        subjects.insert(letter->get("betreft").asText());
        expectFiled(database, *letter, "Ordner", notes ? ".txt" : ".pdf",
                    notes ? "Notulen van het overleg\n" : readFile(kSample));
    }
    EXPECT_EQ(subjects, (std::set<std::string>{"factuur", "aanmaning", "notulen"}));
    for (const fs::path& source : sources) EXPECT_FALSE(fs::exists(source)) << source << ": the originals go";
}

// ---- the employee card's hours and projects ---------------------------------------------------

class EmployeeCommandsProgram : public DatabaseSuite<EmployeeCommandsProgram> {
protected:
    // The only employee, JAN (logged in at start: no password), and one
    // project.
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        ProgramDatabase database(db());
        database.empty({"Uren", "Notitie", "Project", "Medewerker"});
        jan_ = database.add("Medewerker", {{"inlognaam", std::string("JAN")}, {"briefnaam", std::string("J. Jansen")}});
        house_ = database.add("Project", {{"naam", std::string("Nieuwbouw")}, {"projectnummer", std::string("2024-07")}});
    }

    std::int64_t jan_ = 0;
    std::int64_t house_ = 0;
};

TEST_F(EmployeeCommandsProgram, HoursAddedOnTheCardAreTheEmployeesOnTheProjectChosen) {
    InstalledProgram program(db());
    ASSERT_TRUE(runScript(program,
                          "select database/Medewerker\n"
                          "wait-row JAN\n"
                          "button addHours\n"
                          "wait-dialog Select a project\n"
                          "sleep 500\n"
                          "dialog-press Ok\n"
                          "wait-dialog Uren\n"
                          "dialog-set Uren 3\n"
                          "dialog-set Activiteit Bouwtekening\n"
                          "dialog-press Ok\n"
                          "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);

    ProgramDatabase database(db());
    const auto ids = database.table("Uren").getIdList();
    ASSERT_EQ(ids.size(), 1u) << log;
    auto hours = database.table("Uren").getObjectById(ids.front());
    EXPECT_EQ(hours->get("id_medewerker"), Value(jan_));
    EXPECT_EQ(hours->get("id_gemaakt_door"), Value(jan_));
    EXPECT_EQ(hours->get("id_project"), Value(house_));
    EXPECT_EQ(hours->getField("uren").getAsString().rfind("3", 0), 0u) << hours->getField("uren").getAsString();
    EXPECT_EQ(hours->get("activiteit").asText(), "Bouwtekening");
    EXPECT_FALSE(hours->get("datum").isNone()) << "today's date";
}

TEST_F(EmployeeCommandsProgram, ANewProjectFromTheCardIsTheEmployeesAndDeletingItOnlyTakesTheEmployeeOff) {
    InstalledProgram program(db());
    ASSERT_TRUE(runScript(program,
                          "select database/Medewerker\n"
                          "wait-row JAN\n"
                          "button addProject\n"
                          "wait-dialog Project\n"
                          "dialog-set Naam Verbouw magazijn\n"
                          "dialog-press Ok\n"
                          "sleep 500\n"
                          "answer Yes\n"
                          "button removeProject\n"
                          "sleep 500\n"
                          "close\n"))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    EXPECT_NE(log.find("script: questionmessage \"Delete\": Do you want to remove this employee"), std::string::npos)
        << log;

    ProgramDatabase database(db());
    const auto made = idsWhere(database, "Project", "naam", Value(std::string("Verbouw magazijn")));
    ASSERT_EQ(made.size(), 1u) << log;
    // Made for the employee, then taken off it again; the project stays.
    EXPECT_TRUE(database.table("Project").getObjectById(made.front())->get("id_medewerker").isNone()) << log;
    EXPECT_TRUE(database.table("Project").getObjectById(house_)->get("id_medewerker").isNone());
    EXPECT_EQ(database.table("Project").getIdList().size(), 2u);
}

// ---- a mailing sent as e-mail -----------------------------------------------------------------

class MailingProgram : public DatabaseSuite<MailingProgram> {};

TEST_F(MailingProgram, AMailingFromAnEmailTemplateFilesALetterPerPersonAndMailsThoseWithAnAddress) {
    SKIP_WITHOUT_OFFICE();
    LoopbackMailServer mail;
    InstalledProgram program(db());
    useLetterFolders(program, {{"smtp_server", "127.0.0.1"},
                               {"smtp_port", std::to_string(mail.port())},
                               {"smtp_security", "none"},
                               {"smtp_sender_name", "Relatiebeheer"},
                               {"smtp_sender_address", "post@example.org"}});
    {
        ProgramDatabase database(db());
        database.add("Sjabloon", {{"naam", std::string("Nieuwsbrief")},
                                  {"betreft", std::string("Nieuws")},
                                  {"filename", std::string("brief.ott")},
                                  {"emailsjabloon", true}});
    }
    const fs::path opened = program.directory() / "opened";
    const fs::path desktop = fakeDesktop(program, opened);

    ASSERT_TRUE(runScript(program,
                          "select database/Persoon\n" + newPersonLines("Anna", "Annema", "anna@example.org") +
                              newPersonLines("Bea", "Zonderadres") +
                              "answer-text Nieuws van ons\n"
                          "answer Ok\n"
                          "answer Yes\n"
                          "button Mailing...\n"
                          "wait-dialog Select a template\n"
                          "sleep 500\n"
                          "dialog-press Ok\n"
                          "sleep 1000\n"
                          "close\n",
                          {{"PATH", pathWith(desktop)}}, 300))
        << program.log();
    const std::string log = program.log();
    expectCleanScript(log);
    EXPECT_NE(log.find("1 e-mails sent, 1 cards without an e-mail address skipped, 0 failed."), std::string::npos)
        << log;

    // One mailing record per person: the template's subject, the subject given in its memo.
    ProgramDatabase database(db());
    for (const char* name : {"Annema", "Zonderadres"}) {
        const auto persons = idsWhere(database, "Persoon", "achternaam", Value(std::string(name)));
        ASSERT_EQ(persons.size(), 1u) << name << "\n" << log;
        const auto ids = idsWhere(database, "Correspondentie", "id_persoon", Value(persons.front()));
        ASSERT_EQ(ids.size(), 1u) << name << "\n" << log;
        auto letter = database.table("Correspondentie").getObjectById(ids.front());
        EXPECT_EQ(letter->get("betreft").asText(), "Nieuws");
        EXPECT_NE(letter->get("memo").asText().find("Nieuws van ons"), std::string::npos) << letter->get("memo").asText();
        EXPECT_TRUE(letter->get("id_document").isInt()) << name;
    }
    // The message, as the mail server received it.
    const auto messages = mail.messages(1, 30);
    ASSERT_EQ(messages.size(), 1u) << log;
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"anna@example.org"});
    EXPECT_EQ(messages[0].sender, "post@example.org");
    EXPECT_EQ(messages[0].headers.at("Subject"), "Nieuws van ons");
    EXPECT_NE(messages[0].text.find("Geachte heer/mevrouw Annema,"), std::string::npos) << messages[0].text;
}

}  // namespace
}  // namespace tessivo::test

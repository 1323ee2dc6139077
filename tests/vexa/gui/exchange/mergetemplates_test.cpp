// The merge and e-mail commands with their questions answered through the
// dialog seam: template folders, the data file, New and Delete, and the
// e-mail merge against a real mail server on loopback.
#include <gtest/gtest.h>

#include "support/exchange_fixture.h"
#include "support/loopbackmailserver.h"
#include "support/testenv.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/exchange/smtpmerge.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/exchange/mergetemplates.h"

namespace {

using namespace vexa;
using namespace vexa::gui;
using exchange::ExportKind;
using tessivo::test::LoopbackMailServer;
using tessivo::test::TempDir;
namespace fs = std::filesystem;

// Runs merges on template files copied into a temporary folder, with the user's answers queued
// beforehand and the questions recorded. A test takes a MergeSetup from setup(), changes what it
// needs and passes it to MergeTemplates::open, which makes the table's folder; templates are
// copied in after that. Results are read from the return value, the recorded messages and the
// paths given to the open hook. The e-mail tests add three persons and a mailer that talks to a
// local server. Answers must be queued before the call that asks for them.
const fs::path kTemplates = fs::path(TESSIVO_FIXTURES_DIR) / "merge";

// Holds the state shared by the letter and e-mail tests: a fresh folder, the scripted answers and
// the list of documents that would have been opened.
class MergeTemplatesTest : public tessivo::test::ExchangeTest {
protected:
    // Gives the same setup for either kind; the kind that counts is the one the caller passes to
    // MergeTemplates::open. The collection is passed by pointer and the open hook captures this,
    // so the result must not outlive the fixture.
    MergeSetup setup(MergeKind kind) {
        MergeSetup s;
        s.collection = &collection();
        s.tableName = "Persoon";
        // The last entry is a path through a link: id_land leads to another record and landnaam is
        // read there. It appears in a template as Land_landnaam.
        s.exportPaths = {"naam", "email", "id_land landnaam"};
        s.companyData = {{"Bedrijf_naam", "Tessivo BV"}};
        s.templateFolder = dir.path().string();
        s.emailField = "email";
        // Records the path instead of starting a program, and answers true as if the document had
        // opened.
        s.open = [this](const fs::path& p) {
            shown.push_back(p);
            return true;
        };
        (void)kind;
        return s;
    }
    // Lists every message the seam has recorded so far, questions as well as notices, in the order
    // they came.
    std::vector<std::string> messagesShown() const {
        std::vector<std::string> out;
        for (const auto& r : seam.asked()) out.push_back(r.message);
        return out;
    }
    TempDir dir;
    ScriptedDialogSeam seam;
    // Declared after seam, which it refers to, so it is destroyed first and never refers to a seam
    // that is gone.
    ScopedDialogSeam scoped{seam};
    std::vector<fs::path> shown;
};

TEST_F(MergeTemplatesTest, AMissingTemplateFolderIsReportedAndTheDialogNotShown) {
    MergeSetup s = setup(MergeKind::Letters);
    // The folder is named but not created, which makes open() answer null after one message.
    s.templateFolder = (dir / "nergens").string();
    EXPECT_EQ(MergeTemplates::open(MergeKind::Letters, s), nullptr);
    ASSERT_EQ(seam.asked().size(), 1u);
    EXPECT_EQ(seam.asked()[0].title, "Error finding template");
    EXPECT_NE(seam.asked()[0].message.find("nergens"), std::string::npos);
}

TEST_F(MergeTemplatesTest, ANewTableFolderIsCreatedEmptyAndMergingWithoutTemplateOrRecordsStops) {
    auto merge = MergeTemplates::open(MergeKind::Letters, setup(MergeKind::Letters));
    ASSERT_NE(merge, nullptr);
    // The folder is named after tableName and is made by open(), not by the first merge.
    EXPECT_TRUE(fs::is_directory(dir / "Persoon"));
    EXPECT_TRUE(merge->templates().empty());
    // An empty path stops at "No file selected"; the next run has a template but no cards. The
    // messages below therefore come in that order.
    EXPECT_FALSE(merge->run({}, ExportKind::Current));
    fs::copy_file(kTemplates / "brief.ott", dir / "Persoon" / "brief.ott");
    EXPECT_FALSE(merge->run(dir / "Persoon" / "brief.ott", ExportKind::Current));  // no current record
    EXPECT_EQ(messagesShown(), (std::vector<std::string>{"No file selected", "Word is unable to merge with 0 cards"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(MergeTemplatesTest, MergingLettersShowsTheMergedDocument) {
    addPerson("Anna");
    auto merge = MergeTemplates::open(MergeKind::Letters, setup(MergeKind::Letters));
    ASSERT_NE(merge, nullptr);
    // Copied after open() because the folder does not exist before it; run() is given the path
    // directly.
    fs::copy_file(kTemplates / "brief.dotx", dir / "Persoon" / "brief.dotx");
    EXPECT_EQ(MergeTemplates::preselectedKind(*collections.back()), ExportKind::Current);
    EXPECT_TRUE(merge->run(dir / "Persoon" / "brief.dotx", ExportKind::Current));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].extension(), ".docx");
    // The exported records are written beside the template, while the merged document is the one
    // passed to the open hook.
    EXPECT_TRUE(fs::exists(dir / "Persoon" / "export.rtf"));
    fs::remove(shown[0]);
}

TEST_F(MergeTemplatesTest, ATemplateTheWordProcessorCannotReadIsReportedForMergeAndEdit) {
    addPerson("Anna");
    auto merge = MergeTemplates::open(MergeKind::Letters, setup(MergeKind::Letters));
    ASSERT_NE(merge, nullptr);
    const fs::path broken = dir / "Persoon" / "kapot.odt";
    tessivo::test::writeFile(broken, "geen document");
    // Merging and editing each report the unreadable file once, which gives the two entries
    // checked below.
    EXPECT_FALSE(merge->run(broken, ExportKind::Current));
    EXPECT_FALSE(merge->edit(broken, ExportKind::Current));
    ASSERT_EQ(seam.asked().size(), 2u);
    for (const auto& asked : seam.asked()) {
        EXPECT_EQ(asked.title, "Word Error");
        // A long path may be wrapped onto a line of its own.
        EXPECT_EQ(asked.message.rfind("Error while opening file:", 0), 0u) << asked.message;
        EXPECT_NE(asked.message.find("kapot.odt"), std::string::npos) << asked.message;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(fs::exists(dir / "Persoon" / "export.rtf"));  // written before, kept for the next try
}

// Covers the two ends of the naming loop: a free name creates a file and opens it, and a refused
// name brings a message and the question again until a good name or Cancel.
TEST_F(MergeTemplatesTest, NewTemplatesListTheFieldsAndRefuseTakenOrEmptyNames) {
    addPerson("Anna");
    auto merge = MergeTemplates::open(MergeKind::Letters, setup(MergeKind::Letters));
    ASSERT_NE(merge, nullptr);
    // An existing template "brief.ott" does not take the name "brief".
    fs::copy_file(kTemplates / "brief.ott", dir / "Persoon" / "brief.ott");
    // Answers are used in the order of the questions: first the name, then whether to start from
    // an existing template.
    seam.answerText({Button::Ok, std::string("brief")});
    seam.answerNext(Button::No);  // not based on an existing template
    EXPECT_EQ(merge->newTemplate(ExportKind::Current), std::optional<std::string>("brief.odt"));
    ASSERT_EQ(shown, (std::vector<fs::path>{dir / "Persoon" / "brief.odt"}));
    // Rendering without data leaves each field as its own name between guillemets, so the text
    // shows which fields the template holds. The literals are split after \xAB where the next
    // letter is a hexadecimal digit, as in "Bedrijf_naam" and "email"; unsplit, that letter would
    // become part of the escape.
    EXPECT_EQ(exchange::RecordRenderer(shown[0]).render({}).text,
              "Bedrijf_naam: \xC2\xAB" "Bedrijf_naam\xC2\xBB\n"
              "Land_landnaam: \xC2\xABLand_landnaam\xC2\xBB\n"
              "email: \xC2\xAB" "email\xC2\xBB\nnaam: \xC2\xABnaam\xC2\xBB\n");
    EXPECT_EQ(merge->templates(), (std::vector<std::string>{"brief.odt", "brief.ott"}));

    // The name "brief" is now taken by the brief.odt made above. Each of the three refused names
    // uses up one answer, and the Cancel ends the loop with nullopt.
    seam.answerText({Button::Ok, std::string("brief")});
    seam.answerText({Button::Ok, std::string("")});
    seam.answerText({Button::Ok, std::string("../buiten")});
    seam.answerText({Button::Cancel, std::nullopt});
    EXPECT_EQ(merge->newTemplate(ExportKind::Current), std::nullopt);
    const auto asked = messagesShown();
    // Only the last three messages are compared, since the list still holds those of the first
    // newTemplate call.
    EXPECT_EQ(std::vector<std::string>(asked.end() - 3, asked.end()),
              (std::vector<std::string>{"This filename already exists", "Please insert template name",
                                        "A template name cannot hold a folder"}));
    // From the Persoon folder, "../buiten" would lead to buiten.odt in the folder above, so that
    // is where a stray file would appear.
    EXPECT_FALSE(fs::exists(dir / "buiten.odt"));
}

TEST_F(MergeTemplatesTest, DeletingAsksFirst) {
    auto merge = MergeTemplates::open(MergeKind::Letters, setup(MergeKind::Letters));
    ASSERT_NE(merge, nullptr);
    fs::copy_file(kTemplates / "brief.ott", dir / "Persoon" / "brief.ott");
    seam.answerNext(Button::No);
    // After No the file must still be there, or the second remove() would have nothing to delete.
    EXPECT_FALSE(merge->remove(dir / "Persoon" / "brief.ott"));
    seam.answerNext(Button::Yes);
    EXPECT_TRUE(merge->remove(dir / "Persoon" / "brief.ott"));
    EXPECT_TRUE(merge->templates().empty());
    EXPECT_EQ(seam.asked()[0].message, "Are you sure you want to delete file?: brief.ott");
}

// Adds three persons, of whom Bea has no address, so a merge over the collection has two messages
// to send and one card to skip.
class EmailMergeTest : public MergeTemplatesTest {
protected:
    void SetUp() override {
        MergeTemplatesTest::SetUp();
        if (HasFatalFailure()) return;
        addPerson("Anna", "anna@example.org");
        addPerson("Bea");
        addPerson("Cor", "cor@example.org");
        // The port is read from the running server, so sink has to exist before the mailer is set
        // up.
        mailer = std::make_unique<exchange::SmtpMergeMailer>(exchange::smtpSettingsFrom(
            {{"smtp_server", "127.0.0.1"},
             {"smtp_port", std::to_string(sink.port())},
             {"smtp_security", "none"},
             {"smtp_sender_name", "Tessivo BV"},
             {"smtp_sender_address", "info@tessivo.example"}}));
        MergeSetup s = setup(MergeKind::Email);
        s.mailer = mailer.get();
        // Notes each step as "done/total"; returning true lets the merge go on.
        s.progress = [this](std::size_t done, std::size_t total) {
            progress.push_back(std::to_string(done) + "/" + std::to_string(total));
            return true;
        };
        merge = MergeTemplates::open(MergeKind::Email, s);
        ASSERT_NE(merge, nullptr);
        fs::copy_file(kTemplates / "brief.ott", dir / "Persoon" / "brief.ott");
    }
    LoopbackMailServer sink;
    // Owned here and lent to the merge as a plain pointer. Members are destroyed in reverse order,
    // so merge goes before the mailer it uses, and the mailer before the server.
    std::unique_ptr<exchange::SmtpMergeMailer> mailer;
    std::unique_ptr<MergeTemplates> merge;
    std::vector<std::string> progress;
};

TEST_F(EmailMergeTest, OneMessagePerRecordWithAnAddress) {
    // The subject is asked first, then a confirmation; both answers must be ready before run().
    seam.answerText({Button::Ok, std::string("Uw gegevens")});
    seam.answerNext(Button::Yes);
    EXPECT_TRUE(merge->run(dir / "Persoon" / "brief.ott", ExportKind::Collection));
    const auto messages = sink.messages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"anna@example.org"});
    EXPECT_EQ(messages[1].recipients, std::vector<std::string>{"cor@example.org"});
    for (const auto& m : messages) {
        EXPECT_EQ(m.headers.at("Subject"), "Uw gegevens");
        EXPECT_EQ(m.sender, "info@tessivo.example");
        // A multipart/alternative message carries the same letter as plain text and as HTML, which
        // is why both bodies are checked.
        EXPECT_EQ(m.headers.at("Content-Type").rfind("multipart/alternative", 0), 0u) << m.headers.at("Content-Type");
        EXPECT_NE(m.text.find("Van Tessivo BV"), std::string::npos) << m.text;
    }
    EXPECT_EQ(messages[0].text.rfind("Beste Anna,\n", 0), 0u) << messages[0].text;
    EXPECT_NE(messages[0].html.find("<p>Beste Anna,</p>"), std::string::npos) << messages[0].html;
    EXPECT_NE(messages[1].text.find("Beste Cor,"), std::string::npos) << messages[1].text;
    EXPECT_EQ(merge->lastMailMerge().sent, 2u);
    EXPECT_EQ(merge->lastMailMerge().skipped, 1u);
    EXPECT_EQ(merge->lastMailMerge().failed, 0u);
    // Progress counts records, not messages: Bea's skipped card counts too, so two sent messages
    // still end at 3/3.
    EXPECT_EQ(progress.back(), "3/3");
    EXPECT_EQ(messagesShown().back(), "2 e-mails sent, 1 cards without an e-mail address skipped, 0 failed.");
}

TEST_F(EmailMergeTest, CancellingAtTheSubjectSendsNothing) {
    // Stopping here comes before any record is handled, so neither the progress hook nor the
    // server hears anything.
    seam.answerText({Button::Cancel, std::nullopt});
    EXPECT_FALSE(merge->run(dir / "Persoon" / "brief.ott", ExportKind::Collection));
    EXPECT_EQ(messagesShown(), (std::vector<std::string>{"This e-mailing is cancelled"}));
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(sink.messages(0).empty());
}

TEST_F(EmailMergeTest, AbortingTheProgressStopsTheRestAndAFailingMessageDoesNotStopOthers) {
    // Stop before the third record.
    MergeSetup s = setup(MergeKind::Email);
    s.mailer = mailer.get();
    // Answers false once two records are done: Anna is sent, Bea is skipped, and Cor is not
    // reached. That leaves one sent message, and run() still answers true.
    s.progress = [](std::size_t done, std::size_t) { return done < 2; };
    auto stopping = MergeTemplates::open(MergeKind::Email, s);
    seam.answerText({Button::Ok, std::string("Onderwerp")});
    seam.answerNext(Button::Yes);
    EXPECT_TRUE(stopping->run(dir / "Persoon" / "brief.ott", ExportKind::Collection));
    EXPECT_TRUE(stopping->lastMailMerge().aborted);
    EXPECT_EQ(stopping->lastMailMerge().sent, 1u);
    EXPECT_EQ(sink.messages(1).size(), 1u);

    // A server that is not there: every message fails, none stops the run.
    exchange::SmtpMergeMailer nowhere(exchange::smtpSettingsFrom(
        {{"smtp_server", "127.0.0.1"}, {"smtp_port", "1"}, {"smtp_sender_address", "info@tessivo.example"}}));
    // The setup is reused with another mailer. The empty progress hook means nobody can abort, so
    // the run goes through all records.
    s.mailer = &nowhere;
    s.progress = {};
    auto failing = MergeTemplates::open(MergeKind::Email, s);
    seam.answerText({Button::Ok, std::string("Onderwerp")});
    seam.answerNext(Button::Yes);
    EXPECT_TRUE(failing->run(dir / "Persoon" / "brief.ott", ExportKind::Collection));
    // Anna and Cor fail, while Bea is skipped before any sending, so her card does not count as a
    // failure.
    EXPECT_EQ(failing->lastMailMerge().failed, 2u);
    EXPECT_EQ(failing->lastMailMerge().skipped, 1u);
    EXPECT_EQ(seam.asked().back().title, "E-mail finished");
}

}  // namespace

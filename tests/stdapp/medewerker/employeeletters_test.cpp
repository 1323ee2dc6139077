// Opening a letter from the employee card: the document of the list's
// current letter goes to the word processor, which shows it; every reason
// why it cannot (personal folders, no document folder, no document, no file
// name, no file) is told and nothing is opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/medewerker/formviewmedewerker.h"
#include "support/stdapp_fixture.h"
#include "support/testenv.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;
using stdapp::medewerker::FormViewMedewerker;

// Runs the letter command against real files in a temporary folder, with an opener that notes the
// path instead of starting a word processor. A test writes its settings, adds a letter with
// letter(), takes the card from cardOnJan() and then looks at opened_ and at the messages in
// answers_.
class EmployeeLetters : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before here_ is used.
        if (HasFatalFailure()) return;
        here_->empty({"Document"});
        documents_ = fs::temp_directory_path() / "tessivo-employee-letters";
        // Leftovers of a run that broke off go first; copy_file below would throw if brief.odt
        // were already there.
        fs::remove_all(documents_);
        fs::create_directories(documents_ / "2024");
        fs::copy_file(fs::path(TESSIVO_FIXTURES_DIR) / "merge" / "kennismaking.odt", documents_ / "2024" / "brief.odt");
        // Takes the word processor's place as long as opener_ lives. It accepts every file it
        // gets, so an empty opened_ means that the command stopped before calling it.
        opener_ = std::make_unique<stdapp::correspondentie::ScopedDocumentOpener>([this](const fs::path& file) {
            opened_.push_back(file);
            return true;
        });
        jan_ = add("Medewerker", {{"inlognaam", std::string("JAN")}});
    }
    void TearDown() override {
        // The opener's function holds this fixture's pointer, so it is taken away first.
        opener_.reset();
        fs::remove_all(documents_);
        // The settings of one test must not reach the next; remove does nothing when the file is
        // absent.
        fs::remove(vexa::getXmlfilePath("settings-data.xml"));
        StdappTest::TearDown();
    }
    // A letter of the employee with a document `filename` in `subdir` (no
    // document when `filename` is none).
    void letter(std::optional<std::string> filename, const std::string& subdir = "2024") {
        // Stays none without a filename, so the letter then links to no document. An empty
        // filename is something else: it does make a document, with an empty name.
        vexa::Value document;
        if (filename) document = add("Document", {{"filename", *filename}, {"subdir", subdir}});
        add("Correspondentie", {{"id_medewerker", jan_}, {"id_document", document}, {"betreft", std::string("Offerte")}});
    }
    FormViewMedewerker& cardOnJan() {
        auto& card = this->card<FormViewMedewerker>("Medewerker");
        collection("Medewerker")->setCurrentNumberById(jan_);
        return card;
    }

    fs::path documents_;
    std::vector<fs::path> opened_;
    std::unique_ptr<stdapp::correspondentie::ScopedDocumentOpener> opener_;
    std::int64_t jan_ = 0;
};

TEST_F(EmployeeLetters, TheLettersDocumentGoesToTheWordProcessor) {
    writeSettings("<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>");
    letter(std::string("brief.odt"));
    cardOnJan().openCorrespondentieDocument();
    // The text after << is only evaluated when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(answers_.asked().empty()) << answers_.asked().front().message;
    // The path is built from the document folder, the subdir and the filename: documents_, then
    // "2024", then "brief.odt".
    EXPECT_EQ(opened_, std::vector<fs::path>{documents_ / "2024" / "brief.odt"});
}

TEST_F(EmployeeLetters, EveryReasonNotToOpenIsTold) {
    struct Case {
        const char* name;
        std::string settings;
        std::optional<std::string> filename;
        std::string message;
        const char* title;
    };
    const std::string folder = "<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>";
    // Each case spoils one thing and leaves the rest in order. The first, for example, has an
    // existing folder and brief.odt, so only the personal folder setting can be the reason.
    const Case cases[] = {
        {"personal folders", folder + "<data name=\"externalfolder\" value=\"True\"/>", "brief.odt",
         "This function is not supported with personal folder enabled.", "Personal Folder"},
        {"no document folder", "<data name=\"documentpath\" value=\"" + (documents_ / "weg").string() + "\"/>",
         "brief.odt", "The personal document path does not exist.", "No Document Path"},
        {"no document", folder, std::nullopt, "Error finding document", "Error"},
        {"no file name", folder, "", "Error: file field in document is empty", "Error"},
        {"no file", folder, "kwijt.odt",
         "Error: file " + (documents_ / "2024" / "kwijt.odt").string() + " does not exist", "Error"},
        {"no document the word processor opens", folder, "notities.txt",
         "Error while opening file: " + (documents_ / "2024" / "notities.txt").string(), "Word Error"},
    };
    // This file must exist, or its case would end in the "does not exist" message instead of the
    // word processor's.
    writeFile(documents_ / "2024" / "notities.txt", "geen brief");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round's letter and document, so the card's list has just this
        // round's letter to open.
        here_->empty({"Correspondentie", "Document"});
        writeSettings(c.settings);
        letter(c.filename);
        // answers_ keeps the messages of earlier rounds, so a round is judged by the growth:
        // exactly one more.
        const std::size_t before = answers_.asked().size();
        FormViewMedewerker& card = cardOnJan();
        card.openCorrespondentieDocument();
        ASSERT_EQ(answers_.asked().size(), before + 1);
        EXPECT_EQ(answers_.asked().back().message, c.message);
        EXPECT_EQ(answers_.asked().back().title, c.title);
        // opened_ is not cleared between rounds, so this covers the earlier cases too.
        EXPECT_TRUE(opened_.empty());
        card.Destroy();
    }
}

TEST_F(EmployeeLetters, NothingOpensWhileTheCardIsEdited) {
    writeSettings("<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>");
    letter(std::string("brief.odt"));
    FormViewMedewerker& card = cardOnJan();
    // Settings, letter and file are the same as in the test where opening succeeds; the edit is
    // the only difference.
    collection("Medewerker")->edit();
    card.openCorrespondentieDocument();
    // Ends the edit before the checks, because a failing ASSERT would leave the test with the edit
    // still open.
    collection("Medewerker")->abort();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "You cannot open a correspondence document while in editmode, save card first");
    EXPECT_EQ(answers_.asked()[0].title, "Unsaved card");
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace tessivo::test

// Filing outside files as incoming correspondence: the tags and file type
// descriptions from the extension, the copy that never replaces a document,
// and the import commands of the persons and positions cards on a real
// database with real files, the file chooser answered through the seam.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "stdapp/documentimport/documentimport.h"
#include "stdapp/documentimport/importcommands.h"
#include "stdapp/functie/formviewfunctie.h"
#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "support/correspondence_fixture.h"
#include "support/guitest.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/filechooser.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/tableview/calltext.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;
namespace imp = stdapp::documentimport;
using vexa::Value;
using vexa::gui::Button;

// The samples serve as sources to copy from and as the reference when stored copies are compared.
// An import may delete the file it is given, so the tests hand it a copy of a sample and never a
// path in this directory.
const fs::path kSamples = fs::path(TESSIVO_FIXTURES_DIR) / "documents";

// ---- tags and descriptions ----------------------------------------------------------------

TEST(DocumentImportRules, TagsComeFromTheExtension) {
    // The expected value is one string: quoted words, then the extension in lower case, so
    // "report.PDF" gives "'overig', .pdf". An extension that fits no other group falls to
    // 'overig', and a name without an extension ends after that word, with no trailing comma.
    const std::pair<const char*, const char*> cases[] = {
        {"report.PDF", "'overig', .pdf"},
        {"brief.doc", "'document', 'office document', .doc"},
        {"brief.docx", "'document', 'office document', .docx"},
        {"notities.txt", "'document', .txt"},
        {"foto.JPG", "'afbeelding', .jpg"},
        {"scan.tif", "'afbeelding', .tif"},
        {"begroting.xls", "'overig', 'office document', .xls"},
        {"presentatie.pps", "'overig', 'office document', .pps"},
        {"bericht.eml", "'overig', .eml"},
        {"zonder_extensie", "'overig'"},
    };
    for (const auto& [file, tags] : cases) EXPECT_EQ(imp::importTags(imp::importExtension(file)), tags) << file;
}

TEST(DocumentImportRules, AFileTypeIsDescribedByTheDesktopOrByItsExtension) {
    // The descriptions depend on the active language, which outlives a test. This one starts in
    // English, switches to Dutch near its end and sets English back, because later tests compare
    // English texts such as "Incoming".
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(imp::getFiletypeFromExtension(""), "Unknown filetype");
    // Blanks and dots around the extension are stripped first, so " .. " leaves nothing and counts
    // as no extension at all. In the same way " .qqxz " below becomes qqxz.
    EXPECT_EQ(imp::getFiletypeFromExtension(" .. "), "Unknown filetype");
    EXPECT_EQ(imp::getFiletypeFromExtension(" .qqxz "), "QQXZ File");
    // The second argument adds the file pattern. The pattern keeps the letters as they were
    // passed, so "qqxz" gives (*.qqxz) and ".PDF" further down gives (*.PDF), while the
    // description itself does not depend on their case.
    EXPECT_EQ(imp::getFiletypeFromExtension("qqxz", true), "QQXZ File (*.qqxz)");
    // The descriptions below need the desktop's MIME database, while the invented extension above
    // is described without it. The skip leaves the test while English is still active, so it needs
    // no clean-up.
    if (!fs::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "shared-mime-info is not installed";
    EXPECT_EQ(imp::getFiletypeFromExtension("pdf"), "PDF document");
    EXPECT_EQ(imp::getFiletypeFromExtension(".PDF", true), "PDF document (*.PDF)");
    vexa::setActiveLanguage(vexa::Language::Dutch);
    EXPECT_EQ(imp::getFiletypeFromExtension("pdf"), "PDF-document");
    EXPECT_EQ(imp::getFiletypeFromExtension("qqxz"), "QQXZ Bestand");
    vexa::setActiveLanguage(vexa::Language::English);
}

// An empty value means Keep, so an installation without this setting does not lose source files.
TEST(DocumentImportRules, TheSourceSettingIsDeleteAskOrKeep) {
    EXPECT_EQ(imp::sourceHandlingOf("wissen"), imp::SourceHandling::Delete);
    EXPECT_EQ(imp::sourceHandlingOf("vraag mij"), imp::SourceHandling::Ask);
    EXPECT_EQ(imp::sourceHandlingOf("bewaren"), imp::SourceHandling::Keep);
    EXPECT_EQ(imp::sourceHandlingOf(""), imp::SourceHandling::Keep);
    const imp::ImportSettings s = imp::importSettingsFrom(
        {{"meerdere_documenten", "True"}, {"document_dialog_tonen", "False"}, {"importeren_document", "wissen"}});
    EXPECT_TRUE(s.meerdereDocumenten);
    EXPECT_FALSE(s.documentDialogTonen);
    EXPECT_EQ(s.importerenDocument, imp::SourceHandling::Delete);
}

// ---- the copy -----------------------------------------------------------------------------

TEST(DocumentImportCopy, APlacedCopyNeverReplacesAFileAndAnUnplacedOneLeavesNothing) {
    // A copy is made in two steps: stage() writes it into the target directory under a temporary
    // name, and place() gives it its final name. Until place() has succeeded, the staged object
    // owns the temporary file and removes it when it is destroyed.
    TempDir dir;
    const fs::path source = dir.path() / "bron.pdf";
    fs::copy_file(kSamples / "rapport.pdf", source);
    writeFile(dir.path() / "docs" / "Jansen 1.pdf", "ouder document");
    std::string error;
    {
        // The inner block ends the life of the staged object before the files are read back. This
        // shows that its destructor leaves a placed file alone.
        auto staged = imp::StagedFile::stage(source, dir.path() / "docs", error);
        ASSERT_TRUE(staged) << error;
        const auto placed = staged->place("Jansen 1.pdf", error);
        ASSERT_TRUE(placed) << error;
        // The name asked for is taken by the older document, so a number goes between stem and
        // extension, counting from 2: "Jansen 1.pdf" becomes "Jansen 1 (2).pdf". The caller has to
        // use the returned path, since it can differ from the name it passed.
        EXPECT_EQ(*placed, dir.path() / "docs" / "Jansen 1 (2).pdf");
    }
    EXPECT_EQ(readFile(dir.path() / "docs" / "Jansen 1.pdf"), "ouder document");
    EXPECT_EQ(readFile(dir.path() / "docs" / "Jansen 1 (2).pdf"), readFile(source));
    // With the plain name and (2) both in use, the next free name is (3). The call works out a
    // name without creating the file, which the count of two files below confirms.
    EXPECT_EQ(imp::freeFileName(dir.path() / "docs", "Jansen 1.pdf"), dir.path() / "docs" / "Jansen 1 (3).pdf");
    {
        auto staged = imp::StagedFile::stage(source, dir.path() / "docs", error);
        ASSERT_TRUE(staged) << error;
    }  // dropped before it was placed
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path() / "docs")) ++files;
    // The two are the older document and the placed copy. A temporary file left by the dropped
    // object would make it three.
    EXPECT_EQ(files, 2u);
    // A directory that cannot be made (its parent is a file).
    EXPECT_FALSE(imp::StagedFile::stage(source, dir.path() / "bron.pdf" / "docs", error));
    EXPECT_FALSE(error.empty());
    // A source that does not exist fails in the same manner as a directory that cannot be made:
    // the result is empty and nothing is thrown.
    EXPECT_FALSE(imp::StagedFile::stage(dir.path() / "weg.pdf", dir.path() / "docs", error));
}

TEST(DocumentImportCopy, FilingStartsByRemovingOnlyTheStaleTemporaryCopiesOfAnEarlierRun) {
    TempDir dir;
    const fs::path docs = dir.path() / "docs";
    // Age tells a leftover from a copy that is still being written. Five minutes is old enough to
    // be removed, while a file written during the test itself has to stay.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // The first row is the one to be removed: old, and named .import-, ten lower-case letters,
    // .part. The next four each break one condition: age, start of the name, length, or case. The
    // last is an ordinary document, which must survive however old it is.
    const std::vector<Case> cases = {
        {".import-abcdefghij.part", true, true},    // a crash's leftover
        {".import-0123456789.part", false, false},  // another workstation filing now
        {"x.import-abcdefghij.part", true, false},  // not ours
        {".import-abc.part", true, false},
        {".import-ABCDEFGHIJ.part", true, false},
        {"Jansen - rapport 1.pdf", true, false},
    };
    for (const Case& c : cases) {
        writeFile(docs / c.name, c.name);
        // The time is set after writing, because writing the file stamps it with the current time.
        if (c.old) fs::last_write_time(docs / c.name, old);
    }
    const fs::path source = dir.path() / "bron.pdf";
    writeFile(source, "bron");
    std::string error;
    // Staging is what triggers the cleaning, so no separate call is needed. The staged object
    // stays alive to the end of the test, so its own temporary file can be checked as well.
    auto staged = imp::StagedFile::stage(source, docs, error);
    ASSERT_TRUE(staged) << error;
    for (const Case& c : cases) EXPECT_EQ(fs::exists(docs / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(staged->temporary()));
}

TEST(DocumentImportCopy, ANameTooLongForTheFileSystemIsCutBetweenCharacters) {
    EXPECT_EQ(imp::fittingFileName("Jansen - rapport 1", ".pdf"), "Jansen - rapport 1.pdf");
    std::string longStem;
    // The stem becomes 601 bytes, far over the 255 bytes that common file systems allow for a
    // name. The single "a" in front puts each é on an odd offset, so that a cut at an even number
    // of bytes would split one.
    for (int i = 0; i < 300; ++i) longStem += "\xC3\xA9";  // é, two bytes each
    const std::string name = imp::fittingFileName("a" + longStem, ".pdf");
    EXPECT_LE(name.size(), 240u);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    // Taking off the "a" and ".pdf", 5 bytes, must leave whole pairs. Within 240 bytes the longest
    // valid name has 117 times é: 1 + 234 + 4 = 239, and 239 - 5 is even. A plain cut at 240 would
    // leave 235, an odd number, and half a character.
    EXPECT_EQ((name.size() - 5) % 2, 0u) << "no character cut in two";
}

// ---- the commands of the cards --------------------------------------------------------------

class DocumentImport : public CorrespondenceTest {
protected:
    void SetUp() override {
        CorrespondenceTest::SetUp();
        // A fatal assertion in the base SetUp ends that function but not this one, so the failure
        // is checked before root_ is used.
        if (HasFatalFailure()) return;
        fileSeam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(files_);
        inbox_ = root_ / "inbox";
        fs::create_directories(inbox_);
    }
    void TearDown() override {
        // The seam is taken down before the base fixture, the reverse of the order in SetUp. After
        // a SetUp that stopped early the pointer is still null and reset() does nothing.
        fileSeam_.reset();
        CorrespondenceTest::TearDown();
    }

    // Settings for the import besides the fixture's directories.
    void importSettings(const std::string& source, bool several = true) {
        // The document dialog is switched off in each case; what varies is the fate of the source
        // and whether the chooser accepts several files. Tests that need another directory or file
        // name pattern call writeSettings themselves and pass the document path along.
        useSettings("<data name=\"importeren_document\" value=\"" + source + "\"/>" +
                    "<data name=\"meerdere_documenten\" value=\"" + (several ? "True" : "False") + "\"/>" +
                    "<data name=\"document_dialog_tonen\" value=\"False\"/>");
    }
    // A copy of sample `name` in the inbox (or `folder` below it).
    fs::path inboxFile(const std::string& name, const std::string& folder = {}) {
        // The folder lets two files with the same name exist side by side. Overwriting lets a test
        // fetch the same sample again. The result is a throwaway copy, so an import that deletes
        // its source does no harm to the samples.
        const fs::path dir = folder.empty() ? inbox_ : inbox_ / folder;
        fs::create_directories(dir);
        fs::copy_file(kSamples / name, dir / name, fs::copy_options::overwrite_existing);
        return dir / name;
    }
    void choose(const std::vector<fs::path>& files) {
        // This prepares the chooser's answer and has to come before the command that opens it.
        // Without a prepared answer the chooser acts as if it was cancelled.
        vexa::gui::OpenFilesAnswer answer{Button::Ok, {}};
        for (const fs::path& f : files) answer.paths.push_back(f.string());
        files_.answerFiles(answer);
    }
    // The persons card with person `id` current.
    stdapp::persoon::FormViewPersoon& personCard(std::int64_t id) {
        // The this-> is needed: the new variable has the same name as the fixture's method and
        // hides it from its own initialiser on.
        auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
        // The import files against the current record of the card's collection, so the person has
        // to be made current before a command is run.
        collection("Persoon")->setCurrentNumberById(id);
        return card;
    }
    // Problems during filing are reported in message boxes, which the seam answers and records.
    // Printed with a failed assertion, these texts show why fewer letters were filed than
    // expected.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : files_.asked()) out.push_back(m.message);
        return out;
    }
    // A letter without a document gives an empty path instead of a failure. The name is looked up
    // in the general document directory, so this does not suit letters whose file lives in an
    // organisation's personal folder.
    fs::path documentOf(std::int64_t correspondence) {
        const Value document = get("Correspondentie", correspondence, "id_document");
        if (!document.isInt()) return {};
        return documents_ / text("Document", document.asInt(), "filename");
    }

    // Declared before the guard that uses it: members are destroyed in reverse order, so the guard
    // goes while the scripted answers still exist.
    vexa::gui::ScriptedFileSeam files_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> fileSeam_;
    fs::path inbox_;
};

TEST_F(DocumentImport, APdfAndAnEmailFiledForAPersonBecomeIncomingCorrespondenceWithTheirCopies) {
    importSettings("bewaren");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    // From here to the end of the test record dialogs are not shown and the letters are stored
    // with the values the import itself fills in.
    vexa::gui::ScopedNonInteractive quiet;
    const fs::path pdf = inboxFile("rapport.pdf");
    const fs::path mail = inboxFile("bericht.eml");
    choose({pdf, mail});

    // The ids come back in the order in which the files were chosen. The loop below relies on this
    // when it pairs them with the expected rows.
    const std::vector<std::int64_t> filed = card.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 2u) << ::testing::PrintToString(messages());
    ASSERT_EQ(files_.filePrompts().size(), 1u);
    EXPECT_EQ(files_.filePrompts()[0].title, "Open file...");
    EXPECT_EQ(files_.filePrompts()[0].wildcard, "All files (*.*)|*.*");
    EXPECT_TRUE(files_.filePrompts()[0].multiple);

    struct Expected {
        const char* subject;
        const char* tags;
        const char* extension;
        const char* name;
        fs::path source;
    };
    // The file name is built from the person's last name, the subject and a number. The number
    // runs on over the letters and does not restart for a new subject, so the second file gets 2.
    const Expected expected[] = {
        {"rapport", "'overig', .pdf", ".pdf", "Jansen - rapport 1.pdf", pdf},
        {"bericht", "'overig', .eml", ".eml", "Jansen - bericht 2.eml", mail},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.subject);
        const std::int64_t id = filed[i];
        EXPECT_EQ(get("Correspondentie", id, "id_persoon"), Value(jansen));
        EXPECT_EQ(text("Correspondentie", id, "soort"), "Incoming");
        EXPECT_EQ(text("Correspondentie", id, "betreft"), e.subject);
        EXPECT_EQ(text("Correspondentie", id, "tag"), e.tags);
        EXPECT_EQ(text("Correspondentie", id, "naam"), "J. Jansen");
        EXPECT_FALSE(text("Correspondentie", id, "datum").empty());
        const Value document = get("Correspondentie", id, "id_document");
        ASSERT_TRUE(document.isInt());
        EXPECT_EQ(text("Document", document.asInt(), "filename"), e.name);
        EXPECT_EQ(text("Document", document.asInt(), "extension"), e.extension);
        // The MIME type stays empty; the kind of file is recorded in filetype and extension.
        EXPECT_EQ(text("Document", document.asInt(), "mime_type"), "");
        EXPECT_FALSE(text("Document", document.asInt(), "filetype").empty());
        ASSERT_TRUE(fs::is_regular_file(documents_ / e.name));
        EXPECT_EQ(readFile(documents_ / e.name), readFile(kSamples / e.source.filename()));
        EXPECT_TRUE(fs::exists(e.source)) << "kept: the setting says bewaren";
    }
    // Nothing half-written stays behind in the document directory.
    std::size_t files = 0;
    // Temporary copies stand in this same directory, so a count of exactly two also rules out a
    // leftover under a name the test does not know.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(documents_)) ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(DocumentImport, TwoFilesOfTheSameNameGetTwoFilesAndNoDocumentIsReplaced) {
    importSettings("bewaren");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    // A file another program left under the name the first document gets.
    writeFile(documents_ / "Jansen - rapport 1.pdf", "ouder");
    const fs::path first = inboxFile("rapport.pdf", "januari");
    const fs::path second = inboxFile("rapport.pdf", "februari");
    // The extra line makes the two sources differ, so the comparisons at the end would notice if
    // both letters got the same copy.
    writeFile(second, readFile(second) + "% tweede\n");
    choose({first, second});

    const std::vector<std::int64_t> filed = card.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 2u) << ::testing::PrintToString(messages());
    EXPECT_EQ(readFile(documents_ / "Jansen - rapport 1.pdf"), "ouder");
    // The number in the name comes from the letter, the (2) from the disk: "Jansen - rapport
    // 1.pdf" was taken by the older file. The Document record must hold the name really used, or
    // the letter would open the other program's file. The second letter's name, with number 2, is
    // free and needs no suffix.
    EXPECT_EQ(documentOf(filed[0]), documents_ / "Jansen - rapport 1 (2).pdf");
    EXPECT_EQ(documentOf(filed[1]), documents_ / "Jansen - rapport 2.pdf");
    EXPECT_EQ(readFile(documentOf(filed[0])), readFile(first));
    EXPECT_EQ(readFile(documentOf(filed[1])), readFile(second));
}

TEST_F(DocumentImport, WissenRemovesTheSourceOnlyAfterTheCopyIsStored) {
    importSettings("wissen", false);
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    vexa::gui::ScopedNonInteractive quiet;

    const fs::path pdf = inboxFile("rapport.pdf");
    choose({pdf});
    const auto filed = card.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(readFile(documentOf(filed[0])), readFile(kSamples / "rapport.pdf"));
    EXPECT_FALSE(files_.filePrompts().back().multiple);

    // A document directory that cannot be written (its parent is a file).
    writeFile(root_ / "bezet", "geen map");
    // The setting still says wissen, so a source that survives shows that deleting depends on a
    // stored copy and not on the setting alone.
    writeSettings("<data name=\"documentpath\" value=\"" + (root_ / "bezet" / "documenten").string() + "\"/>" +
                  "<data name=\"importeren_document\" value=\"wissen\"/>");
    const fs::path kept = inboxFile("bericht.eml");
    // Both tables are counted first because the successful import above has already added a row to
    // each. A failed copy must add neither a letter nor a document.
    const auto letters = table("Correspondentie").getSize();
    const auto documents = table("Document").getSize();
    choose({kept});
    EXPECT_TRUE(card.documentImport().addExternalDocument().empty());
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(table("Correspondentie").getSize(), letters);
    EXPECT_EQ(table("Document").getSize(), documents);
    ASSERT_FALSE(files_.asked().empty());
    EXPECT_EQ(files_.asked().back().message, "Error while copying file");
    EXPECT_EQ(files_.asked().back().title, "Error");
}

TEST_F(DocumentImport, WissenKeepsASourceThatIsAlreadyTheFileOfAnotherDocumentAndSaysWhy) {
    importSettings("wissen", false);
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& persons = personCard(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    const std::string kept = "The original file %s was kept: it is the file of another document.";

    // A file in the document directory, chosen again to file it for someone.
    const fs::path inDocuments = documents_ / "Jansen - oud 1.pdf";
    fs::create_directories(documents_);
    fs::copy_file(kSamples / "rapport.pdf", inDocuments);
    choose({inDocuments});
    auto filed = persons.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_TRUE(fs::exists(inDocuments));
    // The new letter gets a copy of its own instead of a link to the chosen file, so the two
    // documents do not share one file.
    EXPECT_NE(documentOf(filed[0]), inDocuments);
    EXPECT_EQ(files_.asked().back().message, vexa::format(kept, inDocuments.string()));
    EXPECT_EQ(files_.asked().back().title, "Original file");

    // An organisation's document in its personal folder, outside the document directory.
    const fs::path folder = root_ / "klanten" / "Bouw BV";
    writeSettings("<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>" +
                  "<data name=\"importeren_document\" value=\"wissen\"/><data name=\"externalfolder\" value=\"True\"/>");
    const std::int64_t bedrijf =
        add("Instantie", {{"naam", "Bouw"}, {"naam_officieel", "Bouw BV"}, {"personal_folder", folder.string()}});
    const fs::path theirs = folder / "offerte.pdf";
    fs::create_directories(folder);
    fs::copy_file(kSamples / "rapport.pdf", theirs);
    // The record holds the bare name "offerte.pdf". The file it stands for follows from the
    // letter's organisation and that organisation's personal folder, and this is the path the
    // import must recognise. The inner add runs first and supplies the document's id.
    add("Correspondentie", {{"id_instantie", bedrijf}, {"betreft", "Offerte"},
                            {"id_document", add("Document", {{"filename", "offerte.pdf"}})}});
    auto& organisations = this->card<stdapp::instantie::FormViewInstantie>("Instantie");
    collection("Instantie")->setCurrentNumberById(bedrijf);
    choose({theirs});
    filed = organisations.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_EQ(files_.asked().back().message, vexa::format(kept, theirs.string()));

    // A file of that name elsewhere is no document's: it goes as before.
    const fs::path loose = inboxFile("rapport.pdf");
    // The sample is renamed to get the same file name in a different directory. It shows that the
    // whole path is compared: going by the name alone would keep this source too.
    fs::rename(loose, inbox_ / "offerte.pdf");
    choose({inbox_ / "offerte.pdf"});
    ASSERT_EQ(organisations.documentImport().addExternalDocument().size(), 1u);
    EXPECT_FALSE(fs::exists(inbox_ / "offerte.pdf"));
}

TEST_F(DocumentImport, VraagMijAsksOncePerFileAndDeletesOnlyWhatTheUserLetsGo) {
    importSettings("vraag mij");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    const fs::path pdf = inboxFile("rapport.pdf");
    const fs::path mail = inboxFile("bericht.eml");
    choose({pdf, mail});
    // The answers are used in the order they are queued, one for each file: Yes lets rapport.pdf
    // go and No keeps bericht.eml.
    files_.answerNext(Button::Yes);
    files_.answerNext(Button::No);

    EXPECT_EQ(card.documentImport().addExternalDocument().size(), 2u);
    // The whole list of messages is compared, so an extra question or an error message would fail
    // the test as well.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Do you want to delete the orginal file?",
                                                    "Do you want to delete the orginal file?"}));
    EXPECT_EQ(files_.asked().front().title, "Original file");
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(fs::exists(mail));
}

TEST_F(DocumentImport, NothingIsFiledWhenTheChooserIsCancelledOrTheCardIsBeingEdited) {
    importSettings("wissen");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    vexa::gui::ScopedNonInteractive quiet;

    EXPECT_TRUE(card.documentImport().addExternalDocument().empty());  // the chooser answers Cancel
    // One prompt proves that the chooser did open and that the empty result came from cancelling
    // it. The same count after the edit attempts shows that those stopped earlier.
    EXPECT_EQ(files_.filePrompts().size(), 1u);

    const fs::path pdf = inboxFile("rapport.pdf");
    // The card is put in edit mode before the commands run. Both commands must refuse on their
    // own, before any file is chosen, and with wissen in force the source would vanish if one of
    // them went on.
    collection("Persoon")->edit();
    choose({pdf});
    EXPECT_TRUE(card.documentImport().addExternalDocument().empty());
    EXPECT_TRUE(card.documentImport().addExternalDocumentFunctie().empty());
    collection("Persoon")->abort();
    EXPECT_EQ(files_.filePrompts().size(), 1u) << "no chooser while the card is edited";
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(table("Correspondentie").getSize(), 0);
    ASSERT_FALSE(files_.asked().empty());
    EXPECT_EQ(files_.asked().back().message, "You cannot add a correspondence while in editmode, save card first");
}

TEST_F(DocumentImport, APositionsDocumentRefersToThePositionItsPersonAndItsOrganisation) {
    importSettings("bewaren");
    const std::int64_t jansen = person("Jan", "Jansen");
    // The short and the official name differ on purpose, so that the check on naam below can tell
    // which of the two was used.
    const std::int64_t bedrijf = add("Instantie", {{"naam", "Bouw"}, {"naam_officieel", "Bouwbedrijf Jansen BV"}});
    const std::int64_t functie = add("Functie", {{"id_persoon", jansen}, {"id_instantie", bedrijf}});
    vexa::gui::ScopedNonInteractive quiet;

    // From the positions card, for its current position ...
    auto& positions = this->card<stdapp::functie::FormViewFunctie>("Functie");
    collection("Functie")->setCurrentNumberById(functie);
    choose({inboxFile("rapport.pdf")});
    const auto fromPosition = positions.documentImport().addExternalDocument();
    // ... and from the persons card, for the current position of its positions list.
    auto& persons = personCard(jansen);
    // The key names the table and the column that refers to this card's record: the positions
    // whose id_persoon is the current person. The person is therefore made current before a
    // position is picked in the list.
    auto& list = persons.getRefereeLists().at("Functie.id_persoon")->getCollection();
    list.setCurrentNumberById(functie);
    choose({inboxFile("bericht.eml")});
    const auto fromPerson = persons.documentImport().addExternalDocumentFunctie();

    ASSERT_EQ(fromPosition.size(), 1u) << ::testing::PrintToString(messages());
    ASSERT_EQ(fromPerson.size(), 1u) << ::testing::PrintToString(messages());
    for (const std::int64_t id : {fromPosition[0], fromPerson[0]}) {
        EXPECT_EQ(get("Correspondentie", id, "id_functie"), Value(functie));
        EXPECT_EQ(get("Correspondentie", id, "id_persoon"), Value(jansen));
        EXPECT_EQ(get("Correspondentie", id, "id_instantie"), Value(bedrijf));
        // For a position the letter carries the organisation's official name and not the person's,
        // although the file name checked below still starts with the person's last name.
        EXPECT_EQ(text("Correspondentie", id, "naam"), "Bouwbedrijf Jansen BV");
        EXPECT_EQ(text("Correspondentie", id, "soort"), "Incoming");
        EXPECT_TRUE(fs::is_regular_file(documentOf(id))) << documentOf(id);
    }
    EXPECT_EQ(documentOf(fromPosition[0]).filename(), "Jansen - rapport 1.pdf");
}

TEST_F(DocumentImport, SeveralFilesAreFiledWithoutDialogsAndOneFileInTheDialog) {
    importSettings("bewaren");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    writeFile(inbox_ / "notities.txt", "aantekeningen");
    {
        // A driver without steps expects no dialog; opened() counts those that appear. Interactive
        // mode is left on here, so the import itself has to keep the dialogs away when several
        // files are chosen.
        ModalDriver noDialog({});
        choose({inboxFile("rapport.pdf"), inboxFile("bericht.eml"), inbox_ / "notities.txt"});
        const auto filed = card.documentImport().addExternalDocument();
        ASSERT_EQ(filed.size(), 3u) << ::testing::PrintToString(messages());
        EXPECT_EQ(noDialog.opened(), 0u);
        const char* subjects[] = {"rapport", "bericht", "notities"};
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(text("Correspondentie", filed[i], "betreft"), subjects[i]);
        EXPECT_EQ(text("Correspondentie", filed[2], "tag"), "'document', .txt");
        // Interactive mode must be on again after a batch, otherwise the dialog for the single
        // file below would not appear.
        EXPECT_TRUE(vexa::gui::isInteractive());
    }
    // One file: the dialog shows the subject, and its Ok files it.
    std::string subject;
    // The step reads the subject before it presses OK, since the card is reachable only while the
    // dialog is open. OK is pressed even when the dialog is of another type, so that the modal
    // loop ends and the test can fail on its checks instead of hanging.
    ModalDriver confirm({[&](wxDialog* dialog) {
        if (auto* d = dynamic_cast<vexa::gui::FormViewDialog*>(dialog))
            if (auto* field = d->getCard().getField("betreft")) subject = field->getValue().asText();
        press(dialog, wxID_OK);
    }});
    choose({inboxFile("rapport.pdf", "los")});
    const auto filed = card.documentImport().addExternalDocument();
    // The single file opens its record dialog even though document_dialog_tonen is False.
    EXPECT_EQ(confirm.opened(), 1u);
    EXPECT_EQ(subject, "rapport");
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_TRUE(fs::is_regular_file(documentOf(filed[0])));
}

TEST_F(DocumentImport, TheProjectIsAskedWhenTheSettingsSaySoAndTheButtonsCallsRunTheirTarget) {
    useSettings("<data name=\"Projects\" value=\"True\"/><data name=\"Projects_Correspondence\" value=\"True\"/>");
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t bedrijf = add("Instantie", {{"naam", "Bouw"}, {"naam_officieel", "Bouw BV"}});
    const std::int64_t functie = add("Functie", {{"id_persoon", jansen}, {"id_instantie", bedrijf}});
    const std::int64_t project = add("Project", {{"naam", "Verbouwing"}});
    auto& card = personCard(jansen);
    card.getRefereeLists().at("Functie.id_persoon")->getCollection().setCurrentNumberById(functie);
    vexa::gui::ScopedNonInteractive quiet;
    vexa::gui::interactiveMode().defaultObjectId = project;  // what the project's find dialog answers

    // The positions button of the card, as its description calls it.
    choose({inboxFile("rapport.pdf")});
    // The argument names the command to run, here the one that files against the list's current
    // position. The handler also keeps that name as the scan target.
    card.runCall(vexa::gui::parseCallText("onImportDocumentButton('addExternalDocumentFunctie')"));
    EXPECT_EQ(card.documentImport().scanTarget(), "addExternalDocumentFunctie");
    const auto ids = table("Correspondentie").getIdList();
    ASSERT_EQ(ids.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_EQ(get("Correspondentie", ids[0], "id_functie"), Value(functie));
    EXPECT_EQ(get("Correspondentie", ids[0], "id_project"), Value(project));

    // The card's own button files against the person.
    choose({inboxFile("bericht.eml")});
    // Without an argument the handler falls back to addExternalDocument. The scan target must
    // follow, and not stay at the position command of the previous click.
    card.runCall(vexa::gui::parseCallText("onImportDocumentButton()"));
    EXPECT_EQ(card.documentImport().scanTarget(), "addExternalDocument");
    EXPECT_EQ(table("Correspondentie").getSize(), 2);
}

TEST_F(DocumentImport, AFileHandedOverByPathIsFiledAsAScanAndRemovedOnlyOnceFiled) {
    importSettings("bewaren");
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = personCard(jansen);
    const fs::path scan = inboxFile("rapport.pdf");
    {
        // A scan has no subject: a record dialog that is not shown cannot store it.
        vexa::gui::ScopedNonInteractive quiet;
        // A given path takes the place of the chooser. Storing fails here because the subject
        // stays empty, and the scan must then survive, since nothing else holds its contents yet.
        EXPECT_TRUE(card.documentImport().addExternalDocument(std::nullopt, std::nullopt, false, scan).empty());
        EXPECT_TRUE(fs::exists(scan));
        EXPECT_EQ(table("Correspondentie").getSize(), 0);
    }
    // The starting text differs from an empty subject, so the check below can tell an empty field
    // from a dialog that never opened.
    std::string shownSubject = "not shown";
    ModalDriver typeSubject({[&](wxDialog* dialog) {
        if (auto* d = dynamic_cast<vexa::gui::FormViewDialog*>(dialog))
            if (auto* field = d->getCard().getField("betreft")) {
                // An unset field need not hold text, so the type is checked before asText() and
                // anything else counts as an empty subject. Unlike a chosen file, a scan does not
                // get its file name, "rapport", as subject.
                shownSubject = field->getValue().isText() ? field->getValue().asText() : std::string();
                field->setValue(std::string("Gescande brief"));
            }
        press(dialog, wxID_OK);
    }});
    const auto filed = card.documentImport().addExternalDocument(std::nullopt, std::nullopt, false, scan);
    EXPECT_TRUE(files_.filePrompts().empty()) << "no chooser for a given path";
    EXPECT_EQ(shownSubject, "");
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_EQ(text("Correspondentie", filed[0], "betreft"), "Gescande brief");
    // The setting in force is bewaren, which would keep a file picked in the chooser.
    EXPECT_FALSE(fs::exists(scan)) << "a scan is removed once filed, whatever the setting";
    EXPECT_EQ(readFile(documentOf(filed[0])), readFile(kSamples / "rapport.pdf"));
}

TEST_F(DocumentImport, AnOrganisationWithAPersonalFolderKeepsItsDocumentsThere) {
    const fs::path folder = root_ / "klanten" / "Bouw BV";  // made when missing
    // The name pattern puts field names between slashes and fixed text between quotes, written as
    // &quot; inside the XML attribute. With official name "Bouw BV", subject "bericht" and number
    // 1 it yields "Bouw BV bericht 1", to which the extension is added.
    writeSettings("<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>" +
                  "<data name=\"documentname\" value=\"/instantie_naam_officieel/&quot; &quot;/betreft/&quot; "
                  "&quot;/kenmerk\"/><data name=\"externalfolder\" value=\"True\"/>");
    const std::int64_t bedrijf =
        add("Instantie", {{"naam", "Bouw"}, {"naam_officieel", "Bouw BV"}, {"personal_folder", folder.string()}});
    auto& card = this->card<stdapp::instantie::FormViewInstantie>("Instantie");
    collection("Instantie")->setCurrentNumberById(bedrijf);
    vexa::gui::ScopedNonInteractive quiet;
    choose({inboxFile("bericht.eml")});

    const auto filed = card.documentImport().addExternalDocument();
    ASSERT_EQ(filed.size(), 1u) << ::testing::PrintToString(messages());
    EXPECT_EQ(get("Correspondentie", filed[0], "id_instantie"), Value(bedrijf));
    EXPECT_EQ(text("Correspondentie", filed[0], "naam"), "Bouw BV");
    EXPECT_FALSE(get("Correspondentie", filed[0], "id_persoon").isInt());
    const std::int64_t document = get("Correspondentie", filed[0], "id_document").asInt();
    // The record holds the name without its folder, so the file can be found again only through
    // the organisation's personal folder. The last check makes sure no second copy went to the
    // general document directory.
    EXPECT_EQ(text("Document", document, "filename"), "Bouw BV bericht 1.eml");
    EXPECT_EQ(readFile(folder / "Bouw BV bericht 1.eml"), readFile(kSamples / "bericht.eml"));
    EXPECT_FALSE(fs::exists(documents_ / "Bouw BV bericht 1.eml"));
}

}  // namespace
}  // namespace tessivo::test

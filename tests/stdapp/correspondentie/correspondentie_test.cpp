// Correspondence: where documents are filed, the tags and references of
// letters, letters and mailings made from an OpenDocument template (read
// back with LibreOffice), removing letters and their documents, the filter
// of a card's correspondence list and the formal/informal swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "support/correspondence_fixture.h"
#include "stdapp/correspondentie/correspondentieregels.h"
#include "stdapp/correspondentie/formviewcorrespondentie.h"
#include "stdapp/correspondentie/letters.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "stdapp/persoon/persoonregels.h"
#include "support/atonce.h"
#include "support/loopbackmailserver.h"
#include "support/office.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;
namespace corr = stdapp::correspondentie;
using corr::CardKind;
using vexa::Value;
using vexa::gui::Button;

using Correspondence = CorrespondenceTest;

// Tests correspondence from the rules up to the card. The first tests call the filing, tag and
// numbering functions directly; the later ones put a person or selection on a card, make, open,
// filter or remove letters through it, and then compare three things that must agree: the
// Correspondentie records, the Document records and the files on disk. Questions that the program
// asks are answered from a queue in answers_, which has to be filled before the call that asks
// them, and opened_ holds the paths that were opened.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Counts matches that do not overlap, because each search resumes behind the last match: "aa"
// occurs once in "aaa". The part must not be empty, or the position would never move on and the
// loop would not end.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// ---- where documents are filed -------------------------------------------------------------

TEST_F(Correspondence, EachCardFilesItsDocumentsInTheDirectoryItsSettingsAndFoldersGive) {
    // The records cover the three states of a folder: filled, an empty string, and not given at
    // all as for the organisation Kaal.
    const std::int64_t withFolder = add("Persoon", {{"achternaam", "Map"}, {"personal_folder", "/data/p"}});
    const std::int64_t emptyFolder = add("Persoon", {{"achternaam", "Leeg"}, {"personal_folder", ""}});
    const std::int64_t company = add("Instantie", {{"naam", "Bedrijf"}, {"personal_folder", "/data/i"}});
    const std::int64_t bare = add("Instantie", {{"naam", "Kaal"}});
    const std::int64_t atCompany = add("Functie", {{"id_persoon", withFolder}, {"id_instantie", company}});
    const std::int64_t atBare = add("Functie", {{"id_persoon", withFolder}, {"id_instantie", bare}});
    const fs::path shared = documents_;
    // `external` becomes the externalfolder setting, and `letter` holds just the id columns from
    // which the directory is looked up.
    struct Case {
        const char* name;
        CardKind kind;
        bool external;
        corr::ValuesMap letter;
        fs::path expected;
    };
    // With folders off the shared directory is used whatever the records say. With them on, a
    // person's letter through a position goes to the organisation's folder and falls back on the
    // person's own, so atCompany gives /data/i and atBare gives /data/p. A position card has no
    // such second step: atBare ends in the shared directory, even though its person has a folder.
    const Case cases[] = {
        {"person, folders off", CardKind::Persoon, false, {{"id_persoon", withFolder}}, shared},
        {"person alone", CardKind::Persoon, true, {{"id_persoon", withFolder}}, "/data/p"},
        {"person through a position", CardKind::Persoon, true,
         {{"id_persoon", withFolder}, {"id_functie", atCompany}, {"id_instantie", company}}, "/data/i"},
        {"person through a position at an organisation without folder", CardKind::Persoon, true,
         {{"id_persoon", withFolder}, {"id_functie", atBare}, {"id_instantie", bare}}, "/data/p"},
        {"person with an empty folder field", CardKind::Persoon, true, {{"id_persoon", emptyFolder}}, shared},
        {"organisation", CardKind::Instantie, true, {{"id_instantie", company}}, "/data/i"},
        {"organisation without folder", CardKind::Instantie, true, {{"id_instantie", bare}}, shared},
        {"organisation, folders off", CardKind::Instantie, false, {{"id_instantie", company}}, shared},
        {"position", CardKind::Functie, true, {{"id_functie", atCompany}}, "/data/i"},
        {"position at an organisation without folder", CardKind::Functie, true, {{"id_functie", atBare}}, shared},
        {"templates and documents cards", CardKind::Other, true, {{"id_persoon", withFolder}}, shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no setting carries over from the one before.
        corr::DocumentSettings settings;
        settings.documentpath = documents_.string();
        settings.externalfolder = c.external;
        EXPECT_EQ(corr::documentDirectory(database(), c.kind, c.letter, settings), c.expected);
    }
    EXPECT_EQ(corr::documentFile("/d", {{"subdir", "offertes"}, {"filename", "a.odt"}}), fs::path("/d/offertes/a.odt"));
    // A null subdirectory adds no path part, so the file lies directly in the directory.
    EXPECT_EQ(corr::documentFile("/d", {{"subdir", Value()}, {"filename", "a.odt"}}), fs::path("/d/a.odt"));
}

TEST_F(Correspondence, LettersAreTaggedByTheCardTheyAreMadeFrom) {
    // Persons and positions share the words 'office document', while organisations get 'office
    // bestand'. Each word keeps its own single quotes inside the tag, which the document filter
    // relies on.
    EXPECT_EQ(corr::letterTag(CardKind::Persoon, ".odt"), "'document', 'office document', '.odt'");
    EXPECT_EQ(corr::letterTag(CardKind::Functie, ".docx"), "'document', 'office document', '.docx'");
    EXPECT_EQ(corr::letterTag(CardKind::Instantie, ".odt"), "'document', 'office bestand', '.odt'");
}

TEST_F(Correspondence, ATemplateSubdirectoryNeverLeadsOutOfTheDocumentDirectory) {
    // A refused path becomes empty, which files the letter in the document directory itself.
    // "a/../../b" is refused although it starts harmlessly: a and the first .. cancel out, and the
    // second .. climbs above the start.
    const std::pair<const char*, const char*> cases[] = {
        {"offertes", "offertes"}, {"2026/offertes", "2026/offertes"}, {"../buiten", ""},
        {"/etc", ""},             {"a/../../b", ""},                  {"", ""}};
    for (const auto& [subdir, expected] : cases) EXPECT_EQ(corr::safeSubdirectory(subdir), expected) << subdir;
}

// ---- references ------------------------------------------------------------------------------

TEST_F(Correspondence, TheReferenceIsTheEmployeesInitialsAndTheNextGeneralNumber) {
    // The spaces around the initials test the trimming: the reference has to be "JJ 1", with one
    // space between the parts.
    const std::int64_t withInitials = add("Medewerker", {{"inlognaam", "JAN"}, {"initialen", " JJ "}});
    const std::int64_t without = add("Medewerker", {{"inlognaam", "PIET"}, {"initialen", Value()}});
    EXPECT_EQ(corr::takeKenmerk(database(), withInitials), "JJ 1");
    // The count runs on from the previous employee, because the number is general and not kept per
    // person. Without initials the number stands alone, with no space in front.
    EXPECT_EQ(corr::takeKenmerk(database(), without), "2");
    EXPECT_EQ(corr::takeKenmerk(database(), std::nullopt), "3");
    EXPECT_EQ(corr::takeKenmerk(database(), 999999), "4");  // an employee that cannot be read
    // All four numbers came out of this one row, so a call must update it and not add another.
    EXPECT_EQ(table("Volgnummer_Algemeen").getSize(), 1);
}

TEST_F(Correspondence, TwoWorkstationsMakingLettersAtOnceGetDifferentReferences) {
    // The second workstation has its own Database object for the same test database, so the two
    // sides can meet only in the stored counter.
    TestWorkstation there(db(), shippedSchema().c_str());
    vexa::persistence::Database* workstations[2] = {&database(), &there.database()};
    std::vector<std::string> taken[2];
    runAtOnce([&](int which) {
        // Each side adds to its own vector, so the vectors need no lock while both run.
        for (int i = 0; i < 100; ++i) taken[which].push_back(corr::takeKenmerk(*workstations[which], std::nullopt));
    });
    std::set<std::string> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    // A set drops duplicates, so 2 times 100 references leave 200 only when none was given out
    // twice.
    EXPECT_EQ(all.size(), 200u);
}

TEST_F(Correspondence, TheTemplateNumberComesFromTheTemplatesNamedCounter) {
    // The counter holds the last number given out, not the next one: from 41 the first letter gets
    // 42.
    const std::int64_t counter = add("Volgnummer", {{"naam", "Offertes"}, {"nummer", "41"}});
    const std::int64_t numbered = add("Sjabloon", {{"naam", "Met nummer"}, {"id_volgnummer", counter}});
    const std::int64_t plain = add("Sjabloon", {{"naam", "Zonder nummer"}});
    EXPECT_EQ(corr::takeTemplateNumber(database(), numbered), "42");
    EXPECT_EQ(corr::takeTemplateNumber(database(), numbered), "43");
    // A template without a counter gives an empty text, which is no error, and leaves the other
    // counter at 43.
    EXPECT_EQ(corr::takeTemplateNumber(database(), plain), "");
    EXPECT_EQ(text("Volgnummer", counter, "nummer"), "43");
}

// ---- letters ------------------------------------------------------------------------------------

TEST_F(Correspondence, ALetterFromAnOpenDocumentTemplateIsFiledUnderThePatternsNameWithThePersonsValues) {
    // The letter is read back as text through the office program, so there is nothing to compare
    // without it.
    SKIP_WITHOUT_OFFICE();
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t sjabloon = letterTemplate("Offerte");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    vexa::gui::ScopedNonInteractive quiet;

    // The result is the id of the new Correspondentie record, or empty when the letter was
    // refused; the template is the last argument.
    const auto letter = card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, sjabloon);
    ASSERT_TRUE(letter);
    EXPECT_EQ(get("Correspondentie", *letter, "id_persoon"), Value(jansen));
    EXPECT_EQ(text("Correspondentie", *letter, "kenmerk"), "1");
    EXPECT_EQ(text("Correspondentie", *letter, "soort"), "Outgoing");
    EXPECT_EQ(text("Correspondentie", *letter, "tag"), "'document', 'office document', '.odt'");
    EXPECT_EQ(text("Correspondentie", *letter, "adresblok"), "De heer J. Jansen\nDorpsstraat 1\n1234 AB  EDE");
    const Value document = get("Correspondentie", *letter, "id_document");
    // The column could be null when no document was linked, so the type is asserted before asInt
    // is used.
    ASSERT_TRUE(document.isInt());
    EXPECT_EQ(text("Document", document.asInt(), "filename"), "Jansen - Offerte 1.odt");
    const fs::path file = documents_ / "Jansen - Offerte 1.odt";
    ASSERT_TRUE(fs::is_regular_file(file));
    // A new letter is opened straight away, and exactly once.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.front(), file);

    const std::string letterText = joined(documentAsText(file, root_ / "text"));
    for (const char* expected : {"De heer J. Jansen", "Dorpsstraat 1", "1234 AB  EDE", "Kenmerk: 1", "Betreft: Offerte",
                                 "Geachte heer Jansen,", "Met vriendelijke groet,"})
        EXPECT_NE(letterText.find(expected), std::string::npos) << expected << " in\n" << letterText;
    // A « left in the text would mean a merge field that was not replaced by a value.
    EXPECT_EQ(letterText.find("«"), std::string::npos) << letterText;
}

TEST_F(Correspondence, ATemplateWithASubdirectoryFilesItsLettersThereAndOpeningFindsThem) {
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t sjabloon = letterTemplate("Offerte", "offertes");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    const auto letter = card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, sjabloon);
    ASSERT_TRUE(letter);
    const std::int64_t document = get("Correspondentie", *letter, "id_document").asInt();
    EXPECT_EQ(text("Document", document, "subdir"), "offertes");
    // The test makes no offertes directory itself, so the letter can only be there if making it
    // also created the directory.
    const fs::path file = documents_ / "offertes" / "Jansen - Offerte 1.odt";
    EXPECT_TRUE(fs::is_regular_file(file));

    // Making the letter already opened it, so the list is emptied to see only what
    // openCorrespondentieDocument does. That call has to join the stored subdirectory and file
    // name again to find the letter.
    opened_.clear();
    card.correspondence().openCorrespondentieDocument(*letter);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.front(), file);
}

TEST_F(Correspondence, ALetterWhoseNameIsTakenGetsAFreeVariantAndLeavesTheExistingFileAlone) {
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t sjabloon = letterTemplate("Offerte");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    fs::create_directories(documents_);
    // This is the name the letter would normally get. It is taken on disk alone, with no Document
    // record added for it, so looking in the table would not reveal the clash.
    const fs::path taken = documents_ / "Jansen - Offerte 1.odt";
    std::ofstream(taken) << "another record's document";

    const auto letter = card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, sjabloon);
    ASSERT_TRUE(letter);
    std::ifstream kept(taken);
    // The old content is compared in full, because a file that was overwritten would still exist
    // under the same name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "another record's document");
    const std::int64_t document = get("Correspondentie", *letter, "id_document").asInt();
    // The record has to carry the name that was really used, including " (2)" before the
    // extension, or opening the letter would show the other file.
    EXPECT_EQ(text("Document", document, "filename"), "Jansen - Offerte 1 (2).odt");
    const fs::path file = documents_ / "Jansen - Offerte 1 (2).odt";
    ASSERT_TRUE(fs::is_regular_file(file));
    // An OpenDocument file is a zip archive and begins with the letters PK, so two bytes tell a
    // written document from an empty or plain text file.
    std::ifstream made(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}).substr(0, 2), "PK");  // a merged document
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.front(), file);
    for (const auto& entry : fs::directory_iterator(documents_))
        EXPECT_TRUE(entry.path() == taken || entry.path() == file) << entry.path();  // no temporary copy left
}

TEST_F(Correspondence, LettersAreRefusedBeforeAnythingIsMadeWhenTheTemplateIsMissing) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    vexa::gui::ScopedNonInteractive quiet;

    // The record is complete and only its file is absent from the template directory, so the
    // refusal must come from looking on disk.
    const std::int64_t missing = add("Sjabloon", {{"naam", "Weg"}, {"filename", "weg.ott"}});
    EXPECT_FALSE(card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, missing));
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "Error: file " + (templates_ / "weg.ott").string() + " doesn't exist");
    EXPECT_EQ(answers_.asked().back().title, "Error finding template");

    useSettings("");
    // In the second case the template directory itself does not exist. The same title is expected,
    // so the user sees one kind of error for both.
    writeSettings("<data name=\"sjabloonpath\" value=\"" + (root_ / "nergens").string() + "\"/>");
    EXPECT_FALSE(card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, letterTemplate()));
    EXPECT_EQ(answers_.asked().back().title, "Error finding template");
    // Checked after both attempts: a refusal that came later in the process would leave a letter
    // or document record behind.
    EXPECT_EQ(table("Correspondentie").getSize(), 0);
    EXPECT_EQ(table("Document").getSize(), 0);
}

TEST_F(Correspondence, AMailingToASelectionOfThreePersonsMakesOneDocumentOfThreeLetters) {
    SKIP_WITHOUT_OFFICE();
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t pietersen = person("Piet", "Pietersen");
    const std::int64_t klaassen = person("Klara", "Klaassen", "Vrouw");
    // This person is not in the selection, and the name must therefore be absent from the merged
    // text at the end.
    person("Niet", "Gekozen");
    const std::int64_t sjabloon = letterTemplate("Nieuwjaarsgroet");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setSelection({jansen, pietersen, klaassen});
    vexa::gui::ScopedNonInteractive quiet;
    // Index 1 picks the selection where the mailing asks which persons it is for; the default has
    // to be set before verstuurMailing puts that question.
    vexa::gui::interactiveMode().defaultIndex = 1;  // the selection

    const auto document = card.correspondence().verstuurMailing(sjabloon);
    ASSERT_TRUE(document);
    const auto letters = table("Correspondentie").getIdList();
    ASSERT_EQ(letters.size(), 3u);
    std::set<std::string> references;
    for (std::int64_t letter : letters) {
        // The three letters share one document, which is why removing one of them later may not
        // take the file along.
        EXPECT_EQ(get("Correspondentie", letter, "id_document"), Value(*document));
        EXPECT_EQ(text("Correspondentie", letter, "soort"), "Mailing");
        references.insert(text("Correspondentie", letter, "kenmerk"));
    }
    EXPECT_EQ(references, std::set<std::string>{"1"});  // one reference for the whole mailing
    EXPECT_EQ(answers_.asked().back().message, "Mailing completed successfully.\nMerged 3 cards.");

    const fs::path file = documents_ / text("Document", *document, "filename");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const std::string all = joined(documentAsText(file, root_ / "text"));
    // The subject appears once per letter and so three times, while each address name appears
    // once. Together these rule out a letter that was merged twice for the same person.
    EXPECT_EQ(occurrences(all, "Betreft: Nieuwjaarsgroet"), 3u) << all;
    for (const char* name : {"De heer J. Jansen", "De heer P. Pietersen", "Mevrouw K. Klaassen"})
        EXPECT_EQ(occurrences(all, name), 1u) << name;
    EXPECT_EQ(all.find("Gekozen"), std::string::npos);
}

TEST_F(Correspondence, AMailingNeedsASubjectAndCancellingItMakesNothing) {
    const std::int64_t jansen = person("Jan", "Jansen");
    // The template has no `betreft`, so the mailing has no subject to propose. The first queued
    // answer is two spaces, which count as no subject; the question returns and the second answer
    // cancels it.
    const std::int64_t sjabloon = add("Sjabloon", {{"naam", "Zonder betreft"}, {"filename", "brief.ott"}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setSelection({jansen});
    vexa::gui::ScopedNonInteractive quiet;
    vexa::gui::interactiveMode().defaultIndex = 1;
    answers_.answerText({Button::Ok, std::string("  ")});
    answers_.answerText({Button::Cancel, std::nullopt});

    EXPECT_FALSE(card.correspondence().verstuurMailing(sjabloon));
    // Guards the next line: the size is unsigned, so subtracting 2 from a shorter list would wrap
    // around to a huge index.
    ASSERT_GE(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[answers_.asked().size() - 2].message, "You must enter a subject");
    EXPECT_EQ(answers_.asked().back().message, "Mailing cancelled!");
    // Both tables are still empty, so the subject is settled before any record is made.
    EXPECT_EQ(table("Correspondentie").getSize(), 0);
    EXPECT_EQ(table("Document").getSize(), 0);
}

TEST_F(Correspondence, ALetterFromAnEmailTemplateIsSentToThePersonWithTheLettersSubject) {
    LoopbackMailServer sink;
    // The server must already be running here, because its port number goes into the settings.
    useSettings("<data name=\"smtp_server\" value=\"127.0.0.1\"/><data name=\"smtp_port\" value=\"" +
                std::to_string(sink.port()) +
                "\"/><data name=\"smtp_security\" value=\"none\"/>"
                "<data name=\"smtp_sender_address\" value=\"info@tessivo.example\"/>");
    const std::int64_t jansen = person("Jan", "Jansen");
    // The address is set on the stored record afterwards, since the person helper is given only
    // names.
    auto record = table("Persoon").getObjectById(jansen);
    record->set("email", "jan@example.org");
    table("Persoon").updateObject(*record);
    const std::int64_t sjabloon =
        add("Sjabloon", {{"naam", "E-mail"}, {"betreft", "Uw aanvraag"}, {"filename", "brief.ott"}, {"emailsjabloon", true}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    vexa::gui::ScopedNonInteractive quiet;
    // Queued before the letter is made, because the question comes up inside addCorrespondentie.
    // Answering it with Yes also makes the stored `soort` "Email" instead of "Outgoing".
    answers_.answerNext(Button::Yes);  // send it as e-mail

    const auto letter = card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, sjabloon);
    ASSERT_TRUE(letter);
    EXPECT_EQ(text("Correspondentie", *letter, "soort"), "Email");
    EXPECT_EQ(answers_.asked().front().title, "Send email");
    const auto messages = sink.messages(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"jan@example.org"});
    EXPECT_EQ(messages[0].headers.at("Subject"), "Uw aanvraag");
    EXPECT_NE(messages[0].text.find("Geachte heer Jansen,"), std::string::npos) << messages[0].text;
}

TEST_F(Correspondence, OrganisationsAndPositionsGetTheirAddressBlockAndContactFields) {
    // This country differs from the fixture's in each point tested: the person stands above the
    // organisation, the official name closes the address, and the greeting and closing have their
    // own wording. The greeting is stored without a comma and the letter adds it: "Geachte dames
    // en heren" becomes "Geachte dames en heren,".
    const std::int64_t belgie = add("Land", {{"landnaam", "Belgie"}, {"landnaam_officieel", "Koninkrijk Belgie"},
                                             {"adresaanhef_tav", "T.a.v."}, {"adresaanhef_mannelijk", "de heer"},
                                             {"aanhef_formeel_onbekend", "Geachte dames en heren"},
                                             {"afsluiting", "Hoogachtend,"}, {"positie_persoon", "Boven Instantienaam"}});
    const std::int64_t thuis = add("Instantie", {{"naam", "Thuis"}, {"naam_officieel", "Thuis BV"},
                                                 {"post_adresblok", "Postbus 1\n6710 AA  EDE"}, {"post_kixcode", "6710AA1"},
                                                 {"bezoek_adresblok", "Markt 2\n6711 AB  EDE"}, {"id_post_land", nederland_},
                                                 {"id_bezoek_land", nederland_}, {"telefoon", "0318-123456"}});
    // There is only a visiting address here, so a letter by post has to fall back on it instead of
    // leaving the block without a street.
    const std::int64_t buiten = add("Instantie", {{"naam", "Buiten"}, {"naam_officieel", "Buiten NV"},
                                                  {"bezoek_adresblok", "Grote Markt 1\n1000 Brussel"},
                                                  {"id_post_land", belgie}, {"id_bezoek_land", belgie}});
    const std::int64_t jansen = person("Jan", "Jansen");
    // The position has an e-mail address of its own, and that is the one its letter must carry.
    const std::int64_t atThuis = add("Functie", {{"id_persoon", jansen}, {"id_instantie", thuis}, {"email", "jan@thuis.nl"}});
    const std::int64_t atBuiten = add("Functie", {{"id_persoon", jansen}, {"id_instantie", buiten}});
    corr::LetterOptions options;
    // An address in this country gets no country line, as for Thuis. An address elsewhere ends
    // with the official name, so Buiten closes with Koninkrijk Belgie.
    options.companyCountry = "nederland";
    // `expected` lists just the columns that a case is about; other columns of the result are not
    // compared.
    struct Case {
        const char* name;
        CardKind kind;
        std::int64_t id;
        bool visiting;
        std::map<std::string, std::string> expected;
    };
    // The position cases show how the parts are put together. At Thuis the name line follows the
    // organisation and starts with a capital: "De heer J. Jansen". At Buiten it comes first,
    // behind the country's "T.a.v.", and takes the lower case "de heer" from the Land record. The
    // address lines and the kixcode are the organisation's in both.
    const Case cases[] = {
        {"organisation by post", CardKind::Instantie, thuis, false,
         {{"adresblok", "Thuis BV\nPostbus 1\n6710 AA  EDE"}, {"kixcode", "6710AA1"},
          {"aanhef", "Geachte heer/mevrouw,"}, {"afsluiting", "Met vriendelijke groet,"}, {"telefoon", "0318-123456"},
          {"naam", "Thuis BV"}}},
        {"organisation's visiting address", CardKind::Instantie, thuis, true,
         {{"adresblok", "Thuis BV\nMarkt 2\n6711 AB  EDE"}}},
        {"organisation abroad without a mail block", CardKind::Instantie, buiten, false,
         {{"adresblok", "Buiten NV\nGrote Markt 1\n1000 Brussel\nKoninkrijk Belgie"},
          {"aanhef", "Geachte dames en heren,"}, {"afsluiting", "Hoogachtend,"}}},
        {"position: the person under the organisation", CardKind::Functie, atThuis, false,
         {{"adresblok", "Thuis BV\nDe heer J. Jansen\nPostbus 1\n6710 AA  EDE"}, {"email", "jan@thuis.nl"},
          {"aanhef", "Geachte heer Jansen,"}, {"naam", "Thuis BV"}, {"kixcode", "6710AA1"}}},
        {"position abroad: the person above the organisation", CardKind::Functie, atBuiten, false,
         {{"adresblok", "T.a.v. de heer J. Jansen\nBuiten NV\nGrote Markt 1\n1000 Brussel\nKoninkrijk Belgie"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One options object serves all the cases, so the address choice is set again each time
        // and cannot linger from the visiting address case.
        options.visitingAddress = c.visiting;
        const corr::ValuesMap fields = corr::letterFields(database(), c.kind, c.id, options);
        for (const auto& [column, value] : c.expected) {
            auto found = fields.find(column);
            // The iterator is dereferenced on the next line, so an absent column has to stop the
            // test here.
            ASSERT_NE(found, fields.end()) << column;
            EXPECT_EQ(found->second, Value(value)) << column;
        }
    }
    // A position leads to both its person and its organisation, so a letter made from it is linked
    // to all three records.
    const corr::ValuesMap links = corr::linkValues(database(), CardKind::Functie, atThuis);
    EXPECT_EQ(links.at("id_functie"), Value(atThuis));
    EXPECT_EQ(links.at("id_persoon"), Value(jansen));
    EXPECT_EQ(links.at("id_instantie"), Value(thuis));
}

TEST_F(Correspondence, AMailingFromAnEmailTemplateSendsOneMessagePerAddressee) {
    LoopbackMailServer sink;
    useSettings("<data name=\"smtp_server\" value=\"127.0.0.1\"/><data name=\"smtp_port\" value=\"" +
                std::to_string(sink.port()) +
                "\"/><data name=\"smtp_security\" value=\"none\"/>"
                "<data name=\"smtp_sender_address\" value=\"info@tessivo.example\"/>");
    std::vector<std::int64_t> people;
    // The null address for Bea leaves that record without e-mail, which makes her the one to be
    // skipped. The first entry spells out the pair type for the whole list.
    for (const auto& [voornaam, email] : {std::pair<const char*, const char*>{"Anna", "anna@example.org"},
                                         {"Bea", nullptr}, {"Cor", "cor@example.org"}}) {
        const std::int64_t id = person(voornaam, std::string(voornaam) + "sma");
        if (email) {
            auto record = table("Persoon").getObjectById(id);
            record->set("email", email);
            table("Persoon").updateObject(*record);
        }
        people.push_back(id);
    }
    const std::int64_t sjabloon =
        add("Sjabloon", {{"naam", "Nieuwsbrief"}, {"betreft", "Nieuws"}, {"filename", "brief.ott"}, {"emailsjabloon", true}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setSelection(people);
    vexa::gui::ScopedNonInteractive quiet;
    vexa::gui::interactiveMode().defaultIndex = 1;
    // The answers are used in the order the questions come. The subject typed here wins over the
    // template's "Nieuws", and both messages are checked for it.
    answers_.answerText({Button::Ok, std::string("Nieuws van ons")});
    answers_.answerNext(Button::Ok);   // mailing completed
    answers_.answerNext(Button::Yes);  // send it as e-mail

    ASSERT_TRUE(card.correspondence().verstuurMailing(sjabloon));
    // Three persons are selected but two messages are expected, in the order of the selection with
    // Bea left out.
    const auto messages = sink.messages(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"anna@example.org"});
    EXPECT_EQ(messages[1].recipients, std::vector<std::string>{"cor@example.org"});
    for (const auto& m : messages) EXPECT_EQ(m.headers.at("Subject"), "Nieuws van ons");
    EXPECT_NE(messages[1].text.find("Geachte heer Corsma,"), std::string::npos) << messages[1].text;
    // The three counts add up to the selection, 2 + 1 + 0 = 3, so no addressee goes unreported.
    EXPECT_EQ(answers_.asked().back().message, "2 e-mails sent, 1 cards without an e-mail address skipped, 0 failed.");
}

TEST_F(Correspondence, OpeningALetterReportsAMissingDocumentOrFile) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    // The three letters fail one step further each time: no document linked, a document without a
    // file name, and a named file that is not on disk. Each step has its own message, so the user
    // can tell which part to repair.
    const std::int64_t noDocument = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "a"}});
    const std::int64_t emptyName = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "b"},
                                                           {"id_document", add("Document", {{"filename", Value()}})}});
    const std::int64_t missing = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "c"},
                                                         {"id_document", add("Document", {{"filename", "weg.odt"}})}});
    collection("Persoon")->setCurrentNumberById(jansen);
    const std::pair<std::int64_t, std::string> cases[] = {
        {noDocument, "Document does not exist"},
        {emptyName, "Error: file field in document is empty"},
        {missing, "Error: file " + (documents_ / "weg.odt").string() + " does not exist"},
    };
    for (const auto& [letter, message] : cases) {
        card.correspondence().openCorrespondentieDocument(letter);
        ASSERT_FALSE(answers_.asked().empty());
        EXPECT_EQ(answers_.asked().back().message, message);
        EXPECT_EQ(answers_.asked().back().title, "Error");
    }
    // None of the three failures may hand a path to the word processor.
    EXPECT_TRUE(opened_.empty());
}

// ---- removing letters -------------------------------------------------------------------------------

TEST_F(Correspondence, RemovingALetterAsksAboutItsFileAndKeepsAFileAnotherRecordUses) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    // Makes the file and its Document record together and returns the record's id, so that later
    // checks can tell whether one was removed without the other.
    auto fileOf = [&](const std::string& name) {
        std::ofstream(documents_ / name) << "brief";
        return add("Document", {{"filename", name}});
    };
    const std::int64_t own = fileOf("eigen.odt");
    const std::int64_t shared = fileOf("mailing.odt");
    const std::int64_t kept = fileOf("bewaard.odt");
    const std::int64_t letter = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "a"}, {"id_document", own}});
    const std::int64_t mailed = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "b"}, {"id_document", shared}});
    // This letter has no person, so it does not belong to the card's list. It still counts as a
    // user of mailing.odt and is the reason that file must stay.
    add("Correspondentie", {{"betreft", "c"}, {"id_document", shared}});  // another addressee of the mailing
    const std::int64_t third = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "d"}, {"id_document", kept}});
    collection("Persoon")->setCurrentNumberById(jansen);
    auto& list = *card.getRefereeLists().at("Correspondentie.id_persoon");

    struct Step {
        std::int64_t letter;
        std::vector<Button> answers;
        std::vector<std::string> questions;
        const char* file;
        bool fileStays;
    };
    // The shared file is never asked about: one Yes removes the letter, and the document stays for
    // the other addressee. For a file used by this letter alone a second question follows, and
    // there Yes removes eigen.odt while No keeps bewaard.odt. The letter record is gone in all
    // three steps.
    const Step steps[] = {
        {mailed, {Button::Yes}, {"Are you sure you want to delete this record?"}, "mailing.odt", true},
        {letter, {Button::Yes, Button::Yes},
         {"Are you sure you want to delete this record?", "Do you wish to delete the document on the hard drive?"},
         "eigen.odt", false},
        {third, {Button::Yes, Button::No},
         {"Are you sure you want to delete this record?", "Do you wish to delete the document on the hard drive?"},
         "bewaard.odt", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.file);
        // The list of questions grows through the whole test, so this marks where those of the
        // current step begin.
        const std::size_t before = answers_.asked().size();
        for (Button b : step.answers) answers_.answerNext(b);
        // removeCorrespondentie works on the current record of the card's list, so the letter has
        // to be made current there first.
        list.getCollection().setCurrentNumberById(step.letter);
        card.correspondence().removeCorrespondentie();
        std::vector<std::string> asked;
        for (std::size_t i = before; i < answers_.asked().size(); ++i) asked.push_back(answers_.asked()[i].message);
        // Comparing the whole list also catches a question too many, such as one about the shared
        // file.
        EXPECT_EQ(asked, step.questions);
        EXPECT_EQ(fs::exists(documents_ / step.file), step.fileStays);
        EXPECT_FALSE(table("Correspondentie").checkObjectWithConditions(step.letter, {}));
    }
    // The Document record follows its file: it stays for the shared and the kept file and goes
    // with the deleted one. A No to the second question therefore loses the letter but not the
    // document.
    EXPECT_TRUE(table("Document").checkObjectWithConditions(shared, {}));
    EXPECT_FALSE(table("Document").checkObjectWithConditions(own, {}));
    EXPECT_TRUE(table("Document").checkObjectWithConditions(kept, {}));
}

TEST_F(Correspondence, DeletingAPersonsCorrespondenceTakesTheirDocumentFilesButNotSharedOnes) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto fileOf = [&](const std::string& name) {
        std::ofstream(documents_ / name) << "brief";
        return add("Document", {{"filename", name}});
    };
    const std::int64_t own = fileOf("eigen.odt");
    const std::int64_t shared = fileOf("mailing.odt");
    add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "a"}, {"id_document", own}});
    add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "b"}, {"id_document", shared}});
    const std::int64_t other = add("Correspondentie", {{"betreft", "c"}, {"id_document", shared}});
    // A single answer is queued, for the question passed to offerCorrespondenceDeletion. It covers
    // the letters and their files together, unlike removal from the card, where the file has a
    // question of its own.
    answers_.answerNext(Button::Yes);
    stdapp::persoon::offerCorrespondenceDeletion(database(), "id_persoon", jansen, "Delete all?");
    EXPECT_FALSE(fs::exists(documents_ / "eigen.odt"));
    EXPECT_TRUE(fs::exists(documents_ / "mailing.odt"));
    // Comparing full id lists shows both sides at once: the person's two letters are gone and the
    // other addressee's letter is still there, and the same holds for their documents.
    EXPECT_EQ(table("Correspondentie").getIdList(), std::vector<std::int64_t>{other});
    EXPECT_EQ(table("Document").getIdList(), std::vector<std::int64_t>{shared});
}

TEST_F(Correspondence, DeclingTheRecordQuestionRemovesNeitherRecordNorFile) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    std::ofstream(documents_ / "brief.odt") << "brief";
    const std::int64_t document = add("Document", {{"filename", "brief.odt"}});
    const std::int64_t letter = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "a"}, {"id_document", document}});
    collection("Persoon")->setCurrentNumberById(jansen);
    // The No is given to the first question, about the record, so the question about the file must
    // have no effect either.
    answers_.answerNext(Button::No);
    card.correspondence().removeCorrespondentie();
    EXPECT_TRUE(table("Correspondentie").checkObjectWithConditions(letter, {}));
    EXPECT_TRUE(table("Document").checkObjectWithConditions(document, {}));
    EXPECT_TRUE(fs::exists(documents_ / "brief.odt"));
}

// ---- the filter ------------------------------------------------------------------------------------

TEST_F(Correspondence, TheFilterMatchesQuotedTagWordsAndKinds) {
    const std::int64_t jansen = person("Jan", "Jansen");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    // The tag has the form that letterTag gives: each word in single quotes with commas between
    // them.
    const std::int64_t letter = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "brief"}, {"soort", "Uitgaand"},
                                                        {"tag", "'document', 'office document', '.odt'"}});
    // This tag contains 'office document' but must not match the Document filter. The search
    // includes both quotes, and the text 'document' with a quote directly before the d does not
    // occur in it. Searching for the bare word would show this record too.
    const std::int64_t sheet = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "rekenblad"}, {"soort", "Ingaand"},
                                                       {"tag", "'overig', 'office document', .xls"}});
    const std::int64_t photo = add("Correspondentie", {{"id_persoon", jansen}, {"betreft", "foto"}, {"soort", "Ingaand"},
                                                       {"tag", "'afbeelding', .jpg"}});
    collection("Persoon")->setCurrentNumberById(jansen);
    auto& list = card.getRefereeLists().at("Correspondentie.id_persoon")->getCollection();
    // The ids are sorted because the list may show them in another order; the expected lists
    // follow the order in which the records were added.
    auto shown = [&] {
        auto ids = list.getIdList();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    using corr::DocumentFilter;
    struct Case {
        DocumentFilter filter;
        std::vector<std::int64_t> ids;
        const char* label;
    };
    // The first three filters look at the tag, and Incoming and Outgoing at `soort`. Each filter
    // replaces the one before it: after Picture has left just the photo, Incoming shows the sheet
    // again.
    const Case cases[] = {
        {DocumentFilter::Document, {letter}, "Filter: Document"},
        {DocumentFilter::Other, {sheet}, "Filter: Other"},
        {DocumentFilter::Picture, {photo}, "Filter: Picture"},
        {DocumentFilter::Incoming, {sheet, photo}, "Filter: Incoming"},
        {DocumentFilter::Outgoing, {letter}, "Filter: Outgoing"},
        {DocumentFilter::All, {letter, sheet, photo}, "Filter: All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(card.correspondence().applyDocumentFilter(c.filter), std::optional<std::string>(c.label));
        EXPECT_EQ(shown(), c.ids);
    }
    // Typed in capitals while the tag has .jpg, so matching ignores case, and the label repeats
    // the text as it was typed. The typed text also matches without quotes, since .jpg stands
    // unquoted in this tag.
    answers_.answerText({Button::Ok, std::string(".JPG")});
    EXPECT_EQ(card.correspondence().applyDocumentFilter(DocumentFilter::Input), "Filter: '.JPG'");
    EXPECT_EQ(shown(), std::vector<std::int64_t>{photo});
    answers_.answerText({Button::Cancel, std::nullopt});
    // The empty result tells the caller to leave the present label as it is, just as the list
    // keeps its present filter.
    EXPECT_EQ(card.correspondence().applyDocumentFilter(DocumentFilter::Input), std::nullopt);
    EXPECT_EQ(shown(), std::vector<std::int64_t>{photo});  // a cancelled text changes nothing

    // A label has little room: 12 characters are cut to the first 8 plus three dots, while 10
    // characters still fit whole.
    EXPECT_EQ(corr::documentFilterLabel(DocumentFilter::Input, "abcdefghijkl"), "Filter: 'abcdefgh...'");
    EXPECT_EQ(corr::documentFilterLabel(DocumentFilter::Input, "abcdefghij"), "Filter: 'abcdefghij'");
}

// ---- the correspondence card --------------------------------------------------------------------------

TEST_F(Correspondence, TogglingFormalAndInformalTwiceGivesBackTheFirstWording) {
    const std::int64_t jansen = person("Jan", "Jansen");
    // Both spellings of the author's name are needed, because the toggle swaps briefnaam for
    // briefnaam_informeel and back.
    const std::int64_t author =
        add("Medewerker", {{"inlognaam", "PIET"}, {"briefnaam", "P. de Vries"}, {"briefnaam_informeel", "Piet"}});
    auto& card = this->card<corr::FormViewCorrespondentie>("Correspondentie");
    collection("Correspondentie")->newRecord();
    // The person and the author are set before the wording, since both salutations are built from
    // them: "Geachte heer Jansen," from the last name and "Beste Jan," from the first.
    card.getField("id_persoon")->setValue(jansen);
    card.getField("id_medewerker")->setValue(author);
    card.getField("aanhef")->setValue("Geachte heer Jansen,");
    card.getField("afsluiting")->setValue("Met vriendelijke groet,");
    card.getField("briefnaam")->setValue("P. de Vries");
    // Reads the three texts that the toggle may change, so each state can be compared as a whole.
    auto wording = [&] {
        return std::vector<std::string>{card.getFieldValueAsString("aanhef"), card.getFieldValueAsString("afsluiting"),
                                        card.getFieldValueAsString("briefnaam")};
    };
    const auto formal = wording();
    card.formalInformalToggle();
    EXPECT_EQ(wording(), (std::vector<std::string>{"Beste Jan,", "Groeten,", "Piet"}));
    card.formalInformalToggle();
    EXPECT_EQ(wording(), formal);
    card.getField("aanhef")->setValue("Hallo allemaal");  // typed by hand: left alone
    // The toggle replaces a text that it recognises as one of its two forms. This one is neither,
    // and swapping it would destroy what the user wrote.
    card.formalInformalToggle();
    EXPECT_EQ(card.getFieldValueAsString("aanhef"), "Hallo allemaal");
    // The record was never stored, so the edit is ended without leaving a letter behind.
    collection("Correspondentie")->abort();
}

TEST_F(Correspondence, StoringACorrespondenceNeedsASubjectAndDrawsItsNumbersOnlyWhenAccepted) {
    // Starts at 7, so each number that is drawn shows up at once as a higher value in the table.
    const std::int64_t counter = add("Volgnummer", {{"naam", "Offertes"}, {"nummer", "7"}});
    const std::int64_t sjabloon = add("Sjabloon", {{"naam", "Offerte"}, {"id_volgnummer", counter}});
    auto& card = this->card<corr::FormViewCorrespondentie>("Correspondentie");
    auto letters = collection("Correspondentie");
    letters->newRecord();
    card.getField("id_sjabloon")->setValue(sjabloon);
    // The checks come one at a time, subject first and document second, and each refusal shows its
    // own message.
    EXPECT_FALSE(card.onPreStore());
    EXPECT_EQ(answers_.asked().back().message, "Please enter Re.");
    EXPECT_EQ(answers_.asked().back().title, "Invalid re");
    card.getField("betreft")->setValue("Offerte");
    EXPECT_FALSE(card.onPreStore());  // outside a record dialog a document is needed
    EXPECT_EQ(answers_.asked().back().message, "Please enter a Document.");
    // After two refusals the counter still stands at 7. Drawing a number before the checks would
    // leave a gap in the series for each failed attempt.
    EXPECT_EQ(text("Volgnummer", counter, "nummer"), "7");
    card.getField("id_document")->setValue(add("Document", {{"filename", "x.odt"}}));
    EXPECT_TRUE(card.onPreStore());
    EXPECT_EQ(card.getFieldValueAsString("volgnummer"), "8");
    // The general counter was not touched by the refusals either: the accepted letter gets its
    // first number.
    EXPECT_EQ(card.getFieldValueAsString("kenmerk"), "1");
    letters->abort();
}

// Plays the order in which a record is deleted: onPreDelete asks and removes the file while the
// record can still be read, then the record goes, and onPostDelete clears the letters that pointed
// at it. It needs the id as an argument, because the record no longer exists by then.
TEST_F(Correspondence, DeletingADocumentCardRemovesTheCorrespondenceThatReferredToIt) {
    std::ofstream(documents_ / "brief.odt") << "brief";
    const std::int64_t document = add("Document", {{"filename", "brief.odt"}});
    const std::int64_t other = add("Document", {{"filename", "ander.odt"}});
    add("Correspondentie", {{"betreft", "a"}, {"id_document", document}});
    add("Correspondentie", {{"betreft", "b"}, {"id_document", document}});
    // Refers to another document, so it shows that the clean-up goes by document id and does not
    // empty the table.
    const std::int64_t stays = add("Correspondentie", {{"betreft", "c"}, {"id_document", other}});
    auto& card = this->card<stdapp::FormViewStdapp>("Document");
    collection("Document")->setCurrentNumberById(document);
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(card.onPreDelete());
    // The file is already gone after the first hook, before the record itself is removed.
    EXPECT_FALSE(fs::exists(documents_ / "brief.odt"));
    table("Document").removeObjectById(document);
    card.onPostDelete(document);
    EXPECT_EQ(table("Correspondentie").getIdList(), std::vector<std::int64_t>{stays});
}

}  // namespace
}  // namespace tessivo::test

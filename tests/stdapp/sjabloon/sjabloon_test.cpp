// The templates card: a template's file made after its first store (or an
// existing one reused), the sample data, deleting a template and its file
// while its letters stay, and a letter from the template.
#include <gtest/gtest.h>

#include <fstream>

#include "stdapp/sjabloon/formviewsjabloon.h"
#include "support/correspondence_fixture.h"
#include "vexa/exchange/documentmerge.h"
#include "vexa/exchange/textexport.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;
using stdapp::sjabloon::FormViewSjabloon;
using vexa::Value;
using vexa::gui::Button;

using Templates = CorrespondenceTest;

// Stores a new template named `naam` through the card, as the table view does.
std::int64_t storeTemplate(FormViewSjabloon& card, vexa::model::Collection& templates, const std::string& naam) {
    // Follows the order the card needs: start a new record, fill the field, let onPreStore judge
    // it, store, and only then call onPostStore, because the template's file is named after the id
    // that storing hands out. A refusal aborts the new record and returns 0.
    templates.newRecord();
    card.getField("naam")->setValue(naam);
    if (!card.onPreStore()) {
        templates.abort();
        return 0;
    }
    const std::int64_t id = templates.store(card.getFieldValues())->getId();
    card.onPostStore(id);
    return id;
}

TEST_F(Templates, AStoredTemplateGetsItsFileWithTheSampleDataFields) {
    // The `this->` is needed: inside its own initialiser the plain name `card` would mean the
    // variable being declared, not the fixture's method.
    auto& card = this->card<FormViewSjabloon>("Sjabloon");
    const std::int64_t id = storeTemplate(card, *collection("Sjabloon"), "Offerte");
    ASSERT_GT(id, 0);
    const std::string name = std::to_string(id) + ".ott";
    EXPECT_EQ(text("Sjabloon", id, "filename"), name);
    ASSERT_TRUE(fs::is_regular_file(templates_ / name));
    EXPECT_TRUE(vexa::exchange::isTemplateFile(templates_ / name));
    EXPECT_FALSE(vexa::exchange::documentIsEmpty(templates_ / name));  // lists the merge fields to start from
    // The new file is opened for the user once, right after the store.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.front(), templates_ / name);
    // Only this template in the table: no base is offered.
    for (const auto& asked : answers_.asked())
        EXPECT_NE(asked.message, "Do you want to base your template on an existing template?");
}

TEST_F(Templates, AnExistingFileOfTheIdIsReusedOrReplacedAsTheUserChooses) {
    auto& card = this->card<FormViewSjabloon>("Sjabloon");
    const std::int64_t first = storeTemplate(card, *collection("Sjabloon"), "Eerste");
    ASSERT_GT(first, 0);
    // Puts a file in place under the name the next template will get, counting on ids that go up
    // by one. The later check on `second` guards that assumption.
    const fs::path next = templates_ / (std::to_string(first + 1) + ".ott");
    fs::copy_file(templates_ / "brief.ott", next);
    // The answer has to be queued before the store, since the question comes up during it.
    answers_.answerNext(Button::Yes);  // use the existing file
    const std::int64_t second = storeTemplate(card, *collection("Sjabloon"), "Tweede");
    ASSERT_EQ(second, first + 1);
    EXPECT_EQ(text("Sjabloon", second, "filename"), next.filename().string());
    EXPECT_NE(answers_.asked().back().message.find("Template file already exists:"), std::string::npos);
    // The reused file still holds the letter it was.
    vexa::exchange::RecordRenderer renderer(next);
    // Filling in betreft and finding it after "Betreft:" shows that the contents of brief.ott are
    // still there, not a newly made file.
    EXPECT_NE(renderer.render({{"betreft", "X"}}).text.find("Betreft: X"), std::string::npos);
}

TEST_F(Templates, StoringIsRefusedWithoutTemplateDirectoryOrName) {
    auto& card = this->card<FormViewSjabloon>("Sjabloon");
    EXPECT_EQ(storeTemplate(card, *collection("Sjabloon"), ""), 0);
    EXPECT_EQ(answers_.asked().back().message, "Please enter name");
    // Points the settings to a directory that does not exist, so that this time the name is fine
    // and the path is what gets refused.
    writeSettings("<data name=\"sjabloonpath\" value=\"" + (root_ / "nergens").string() + "\"/>");
    EXPECT_EQ(storeTemplate(card, *collection("Sjabloon"), "Offerte"), 0);
    EXPECT_EQ(answers_.asked().back().title, "Error finding template");
    // A result of 0 from rfind with start 0 means the message begins with this text; what follows
    // is left open.
    EXPECT_EQ(answers_.asked().back().message.rfind("Cannot save card:\n\nCan't find template path", 0), 0u);
    EXPECT_EQ(table("Sjabloon").getSize(), 0);
}

TEST_F(Templates, TheSampleDataHoldsAtMostTenCorrespondenceRecords) {
    // The counts 0, 3 and 12 must give 1, 3 and 10 records: the maximum is ten, and an empty table
    // still yields one record, so that the headings have a row under them.
    for (std::size_t count : {0u, 3u, 12u}) {
        SCOPED_TRACE(count);
        // Clears what the previous round added; otherwise the counts would add up.
        here_->empty({"Correspondentie"});
        for (std::size_t i = 0; i < count; ++i) add("Correspondentie", {{"betreft", "brief " + std::to_string(i)}});
        const fs::path data = stdapp::sjabloon::createExportRtf(database());
        const auto read = vexa::exchange::readRtfMergeData(data);
        EXPECT_EQ(read.records.size(), std::max<std::size_t>(std::min<std::size_t>(count, 10), 1));
        EXPECT_NE(std::find(read.headings.begin(), read.headings.end(), "betreft"), read.headings.end());
        fs::remove(data);
    }
}

TEST_F(Templates, DeletingATemplateRemovesItsFileAfterTheQuestionAndKeepsItsLetters) {
    const std::int64_t sjabloon = letterTemplate();
    const std::int64_t letter = add("Correspondentie", {{"betreft", "Offerte"}, {"id_sjabloon", sjabloon}});
    auto& card = this->card<FormViewSjabloon>("Sjabloon");
    collection("Sjabloon")->setCurrentNumberById(sjabloon);
    answers_.answerNext(Button::Yes);
    // The question and the removal of the file happen here, before the record goes. The test then
    // removes the record itself and calls onPostDelete, as a delete through the card would, and
    // checks afterwards that the letter has lost its link but kept its text.
    EXPECT_TRUE(card.onPreDelete());
    EXPECT_EQ(answers_.asked().back().message, "Do you wish to delete the template on the harddrive?");
    EXPECT_FALSE(fs::exists(templates_ / "brief.ott"));
    table("Sjabloon").removeObjectById(sjabloon);
    card.onPostDelete(sjabloon);
    EXPECT_TRUE(get("Correspondentie", letter, "id_sjabloon").isNone());
    EXPECT_EQ(text("Correspondentie", letter, "betreft"), "Offerte");
}

TEST_F(Templates, ALetterFromTheTemplateGoesToThePersonChosen) {
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t sjabloon = letterTemplate("Offerte");
    auto& card = this->card<FormViewSjabloon>("Sjabloon");
    collection("Sjabloon")->setCurrentNumberById(sjabloon);
    // The choices are answered from the defaults set below instead of by a dialog: "Person" picks
    // the kind of addressee and defaultObjectId the person.
    vexa::gui::ScopedNonInteractive quiet;
    vexa::gui::interactiveMode().defaultString = "Person";
    vexa::gui::interactiveMode().defaultObjectId = jansen;

    const auto letter = card.addCorrespondentie();
    ASSERT_TRUE(letter);
    EXPECT_EQ(get("Correspondentie", *letter, "id_persoon"), Value(jansen));
    EXPECT_EQ(get("Correspondentie", *letter, "id_sjabloon"), Value(sjabloon));
    // The letter's file name is built from the last name, the template's name and a number.
    EXPECT_TRUE(fs::is_regular_file(documents_ / "Jansen - Offerte 1.odt"));

    // The template directory is passed along and stays valid, so the refusal comes from
    // externalfolder alone.
    writeSettings("<data name=\"externalfolder\" value=\"True\"/><data name=\"sjabloonpath\" value=\"" +
                  templates_.string() + "\"/>");
    EXPECT_FALSE(card.addCorrespondentie());
    EXPECT_EQ(answers_.asked().back().message,
              "Het toevoegen van correspondentie vanuit deze hulptabel wordt niet ondersteund met Persoonlijke Mappen");
}

}  // namespace
}  // namespace tessivo::test

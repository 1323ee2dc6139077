// Linked cards: the link wizard, junction records, removing and counting
// linked records, and bulk linking of characteristics.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "stdapp/linking.h"
#include "support/guitest.h"
#include "support/stdapp_fixture.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

using Linking = StdappTest;

// The ids of the positions that refer to this person, empty when there are none. The tests use it
// to find what the wizard made, as the wizard itself returns nothing they use.
std::vector<std::int64_t> positionsOf(vexa::persistence::Table& positions, std::int64_t person) {
    return positions.getIdList({vexa::persistence::Condition::create("equals", "Functie", "id_persoon", person)});
}

// Runs the wizard of the person card on `person`, linking organisations
// through positions, with the choice dialog answering `button` and `choice`
// and the find dialog choosing `found` (-1 for none).
void runWizard(stdapp::FormViewStdapp& card, std::int64_t person, vexa::gui::Button button,
               std::optional<std::string> choice, std::int64_t found = -1) {
    // As long as this object lives, questions are answered from the defaults set below instead of
    // by dialogs. It must therefore be made before them and outlive the call of the wizard.
    vexa::gui::ScopedNonInteractive batch;
    vexa::gui::interactiveMode().defaultResult = button;
    vexa::gui::interactiveMode().defaultString = choice;
    vexa::gui::interactiveMode().defaultObjectId = found;
    // The two id columns belong to the junction table: id_persoon refers to the card's own record
    // and id_instantie to the one being linked.
    card.wizard("Instantie", "Persoon", "Instantie", "Functie", "id_persoon", "id_instantie", person, "functie");
}

TEST_F(Linking, TheWizardLinksAnExistingRecordThroughAJunctionCardWithItsOwnRules) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}});
    auto& card = this->card("Persoon");
    // The wizard goes by the text of the choice. This one takes an existing record, so the find
    // dialog comes next and returns the id of firm.
    runWizard(card, person, vexa::gui::Button::Ok, "Existing Instantie", firm);
    const auto positions = positionsOf(table("Functie"), person);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(get("Functie", positions[0], "id_instantie"), vexa::Value(firm));
    // The position card's store rules ran: its change log has the entry.
    EXPECT_THAT(text("Functie", positions[0], "logboek"), ::testing::HasSubstr("CREATED:"));
}

TEST_F(Linking, TheWizardLinksANewRecordMadeInARecordDialog) {
    // A new document made in its record dialog; the letter that files it
    // is the junction record, whose subject the user types.
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    auto& card = this->card("Persoon");
    // The wizard does not hand back the id of the document it makes. The ids from before are kept
    // so that the new one can be told apart afterwards.
    const auto before = table("Document").getIdList();
    answers_.answerChoice({vexa::gui::Button::Ok, 0});  // "New Document"
    {
        // One step for each dialog, in the order they open. The first accepts the new document as
        // it is; the second is the letter's dialog, where the subject is typed before OK. A
        // changed order of dialogs would run the wrong step.
        ModalDriver driver({[](wxDialog* d) { press(d, wxID_OK); },
                            [](wxDialog* d) {
                                auto* dialog = dynamic_cast<vexa::gui::FormViewDialog*>(d);
                                ASSERT_NE(dialog, nullptr);
                                dialog->getCard().setFieldValueFromString("betreft", "Kennismaking");
                                press(d, wxID_OK);
                            }});
        card.wizard("Document", "Persoon", "Document", "Correspondentie", "id_persoon", "id_document", person,
                    "betreft");
        // Both dialogs must really have opened; with fewer, a step would have been left over
        // without any other sign.
        EXPECT_EQ(driver.opened(), 2u);
    }
    std::vector<std::int64_t> documents;
    // Keeps the ids that were not there before, which should leave exactly the one document made
    // in the dialog.
    for (std::int64_t id : table("Document").getIdList())
        if (std::find(before.begin(), before.end(), id) == before.end()) documents.push_back(id);
    ASSERT_EQ(documents.size(), 1u);
    const auto links = table("Correspondentie")
                           .getIdList({vexa::persistence::Condition::create("equals", "Correspondentie",
                                                                            "id_persoon", person)});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(get("Correspondentie", links[0], "id_document"), vexa::Value(documents[0]));
    // Both records were stored, so the collection used by the dialogs must have left its edit
    // state. A store that was not finished would show here.
    EXPECT_FALSE(collection("Correspondentie", "dialog-temp")->getState().isEditState());
}

TEST_F(Linking, APersonsProjectCommandsLinkEditAndRemoveAProject) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t project = add("Project", {{"naam", "Verhuizing"}, {"projectnummer", "P-1"}});
    auto& card = this->card("Persoon");
    // The project commands work on the card's current record, so the person must be current before
    // either is run.
    card.getCollection().setCurrentNumberById(person);
    {
        // These answers hold only inside this block. The question asked by the removal further
        // down is answered through answers_ instead, so the batch mode must have ended by then.
        vexa::gui::ScopedNonInteractive batch;
        vexa::gui::interactiveMode().defaultResult = vexa::gui::Button::Ok;
        // Choices are matched by their text as shown, so it goes through the same translation as
        // the one in the dialog.
        vexa::gui::interactiveMode().defaultString = _I("Existing project");
        vexa::gui::interactiveMode().defaultObjectId = project;
        card.runCall(vexa::gui::parseCallText("addProject()"), nullptr);
    }
    const auto links = table("Project_Koppeling")
                           .getIdList({vexa::persistence::Condition::create("equals", "Project_Koppeling",
                                                                            "id_persoon", person)});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(get("Project_Koppeling", links[0], "id_project"), vexa::Value(project));

    // Removed again from the card's list, after its question.
    wxTheApp->Yield(true);
    // Pending events are handled first, so that the list is read after its updates. Lists are
    // found by the junction table and the column that refers to the card's record, joined by a
    // dot.
    auto list = card.getRefereeLists().find("Project_Koppeling.id_persoon");
    ASSERT_NE(list, card.getRefereeLists().end());
    ASSERT_EQ(list->second->getCollection().getSize(), 1);
    // The removal takes the current record of the list, not of the card, so the link has to be
    // made current there.
    list->second->getCollection().setCurrentNumber(0);
    answers_.answerNext(vexa::gui::Button::Yes);
    card.runCall(vexa::gui::parseCallText("removeProject()"), nullptr);
    EXPECT_TRUE(table("Project_Koppeling")
                    .getIdList({vexa::persistence::Condition::create("equals", "Project_Koppeling", "id_persoon",
                                                                     person)})
                    .empty());
}

TEST_F(Linking, ACancelledWizardChangesNothing) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    add("Instantie", {{"naam", "Jansen BV"}});
    auto& card = this->card("Persoon");
    // Two ways to end without a link: the choice is cancelled, or it comes back with a text that
    // is none of the offered ones. Neither may fall through to making a record.
    runWizard(card, person, vexa::gui::Button::Cancel, std::nullopt);
    runWizard(card, person, vexa::gui::Button::Ok, "Something else");
    EXPECT_TRUE(table("Functie").getIdList().empty());
    // Still the one organisation added above, so no new one was made on the way either.
    EXPECT_EQ(table("Instantie").getSize(), 1);
}

TEST_F(Linking, TheWizardDoesNothingInsideARecordDialog) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}});
    vexa::gui::FormViewDialog dialog(window_, model("Persoon"));
    auto& inner = dynamic_cast<stdapp::FormViewStdapp&>(dialog.getCard());
    ASSERT_TRUE(inner.isInRecordDialog());
    // The answers are the same as those that do make a link from an ordinary card, so the record
    // dialog around the card is the only reason that nothing happens.
    runWizard(inner, person, vexa::gui::Button::Ok, "Existing Instantie", firm);
    EXPECT_TRUE(table("Functie").getIdList().empty());
}

TEST_F(Linking, AJunctionDialogHasBothLinksSetAndLocked) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}});
    // The junction dialog takes the person from the card's current record, while the organisation
    // is passed as an object. Without this line there would be no person to preset.
    collection("Persoon")->setCurrentNumberById(person);
    auto& card = this->card("Persoon");
    stdapp::RecordDialog dialog =
        card.addTussenTabelKaart("Functie", "Instantie", "id_persoon", "id_instantie", "functie",
                                 table("Instantie").getObjectById(firm), nullptr, {"inactief"}, true);
    ASSERT_TRUE(dialog);
    auto& junction = dialog->getCard();
    EXPECT_EQ(junction.getField("id_persoon")->getValue(), vexa::Value(person));
    EXPECT_EQ(junction.getField("id_instantie")->getValue(), vexa::Value(firm));
    // Both references are locked, so the user cannot turn the link into one between other records.
    // The inactief field is locked because the call names it, and functie shows that the rest
    // stays open for input.
    EXPECT_FALSE(junction.getField("id_persoon")->isEnabled());
    EXPECT_FALSE(junction.getField("id_instantie")->isEnabled());
    EXPECT_FALSE(junction.getField("inactief")->isEnabled());
    EXPECT_TRUE(junction.getField("functie")->isEnabled());
    // The dialog holds a new record that was not stored. abort drops it, so its collection is not
    // left in edit state for the next test.
    dialog->getCollection().abort();
}

TEST_F(Linking, ALinkedRecordDialogPresetsTheReferenceOrIsNotMade) {
    auto& card = this->card("Persoon");
    // There is no person yet, so the card has no current record to refer to. The result is then an
    // empty dialog, which callers have to test before using it.
    EXPECT_FALSE(card.maakKoppelingKaartDialog("Notitie", "id_persoon"));
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    collection("Persoon")->setCurrentNumberById(person);
    stdapp::RecordDialog dialog = card.maakKoppelingKaartDialog("Notitie", "id_persoon");
    ASSERT_TRUE(dialog);
    // With a current person the dialog opens on a new note that already refers to that person. The
    // reference is locked in the same way as in a junction dialog.
    EXPECT_EQ(dialog->getCard().getField("id_persoon")->getValue(), vexa::Value(person));
    EXPECT_FALSE(dialog->getCard().getField("id_persoon")->isEnabled());
    dialog->getCollection().abort();
}

TEST_F(Linking, RemovingALinkedRecordAsksFirst) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t firm = add("Instantie", {{"naam", "Jansen BV"}});
    add("Functie", {{"id_persoon", person}, {"id_instantie", firm}});
    pugi::xml_document description;
    // A small card of its own, with one field and one list, so that the test does not depend on
    // the layout of the real person card.
    ASSERT_TRUE(description.load_string(
        R"x(<formview><field column="achternaam" type="TextField"/>)x"
        R"x(<refereelist table="Functie" column="id_persoon" size="(400, 150)"/></formview>)x"));
    // Not deleted here: the card is a child of window_, and in wxWidgets a parent window destroys
    // its children.
    auto& card = *new stdapp::FormViewStdapp(window_, collection("Persoon"), description.document_element());
    collection("Persoon")->setCurrentNumberById(person);
    auto lists = card.getRefereeLists();
    // Stops the test when the list was not made, before at() would throw on the missing key.
    ASSERT_TRUE(lists.contains("Functie.id_persoon"));
    wxTheApp->Yield(true);
    auto& list = lists.at("Functie.id_persoon")->getCollection();
    ASSERT_EQ(list.getSize(), 1);
    list.setCurrentNumber(0);
    // The answer is queued before the call, because the question is asked while removeRefereeCard
    // runs. After No the record must still be there.
    answers_.answerNext(vexa::gui::Button::No);
    card.removeRefereeCard("Functie.id_persoon", "Function");
    EXPECT_EQ(table("Functie").getSize(), 1);
    // The second argument only serves the title of the question; which records are meant follows
    // from the first.
    EXPECT_EQ(answers_.asked().back().title, "Delete Function");
    EXPECT_EQ(answers_.asked().back().message, "Are you sure you want to delete this record?");
    answers_.answerNext(vexa::gui::Button::Yes);
    // The list is not given a current record again: the refusal left it where it was, so Yes now
    // removes that same position.
    card.removeRefereeCard("Functie.id_persoon", "Function");
    EXPECT_EQ(table("Functie").getSize(), 0);
}

TEST_F(Linking, CountingAndRemovingRecordsWithAValue) {
    const std::int64_t person = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t other = add("Persoon", {{"achternaam", "Pietersen"}});
    for (int i = 0; i < 3; ++i) add("Notitie", {{"id_persoon", person}});
    add("Notitie", {{"id_persoon", other}});
    // Mind the order of the arguments: counting takes the value before the column, deleting takes
    // the column before the value.
    EXPECT_EQ(stdapp::getRefereeCount(database(), "Notitie", person, "id_persoon"), 3);
    EXPECT_EQ(stdapp::deleteAllRecordsWithValueFromTable(database(), "Notitie", "id_persoon", person), 3);
    EXPECT_EQ(stdapp::getRefereeCount(database(), "Notitie", person, "id_persoon"), 0);
    // The other person's note proves that deleting goes by value: 3 of the 4 notes go and 1 stays.
    EXPECT_EQ(stdapp::getRefereeCount(database(), "Notitie", other, "id_persoon"), 1);
}

// Answers true until `abortAfter` records were reported.
class AbortingProgress : public stdapp::LinkProgress {
public:
    explicit AbortingProgress(int abortAfter) : abortAfter_(abortAfter) {}
    // done is the number of records handled so far, starting at 1. With abortAfter 2 the first
    // call gives 1 < 2 and goes on; the second gives 2 < 2, which is false, and the linking stops
    // after that record. Each text is kept, so the tests can check what the user would read.
    bool update(int done, const std::string& text) override {
        texts.push_back(text);
        return done < abortAfter_;
    }
    std::vector<std::string> texts;

private:
    int abortAfter_;
};

// Names the tables and columns for linking persons: the junction, characteristic and holder
// tables, the column for the link's text, the two reference columns and the column with the
// holder's name. All are plain strings, so two in the wrong order still compile.
const stdapp::CharacteristicLink personLink{"Kenmerk_Koppeling", "Kenmerk",   "Persoon",   "kenmerk_koppeling",
                                            "id_kenmerk",        "id_persoon", "achternaam"};

TEST_F(Linking, BulkLinkingStopsWhenAbortedAndKeepsWhatWasAdded) {
    const std::int64_t customer = add("Kenmerk", {{"naam", "Klant"}});
    const std::vector<std::int64_t> persons{add("Persoon", {{"achternaam", "Jansen"}}),
                                            add("Persoon", {{"achternaam", "Pietersen"}}),
                                            add("Persoon", {{"achternaam", "Smit"}})};
    AbortingProgress progress(2);
    // The two values after the persons go to opmerking and memo of each link; an empty Value
    // leaves the column without a value.
    const stdapp::LinkCount count = stdapp::linkCharacteristics(database(), personLink, customer, persons,
                                                                vexa::Value("vaste klant"), vexa::Value(), progress);
    // Smit is not linked, but the two links made before the stop stay. Aborting ends the work
    // without undoing it.
    EXPECT_EQ(count.added, 2);
    EXPECT_TRUE(count.aborted);
    // The total is the number of persons given, 3, even though only two were handled. The counter
    // starts at 1 because progress is reported after a record, not before it.
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Total Characteristics: 3 \nExported: 1",
                                                        "Total Characteristics: 3 \nExported: 2"}));
    // Sorted by id, so links[0] is the one made first and matches persons[0].
    const auto links = table("Kenmerk_Koppeling").getIdList({}, "id");
    ASSERT_EQ(links.size(), 2u);
    // The text of a link is built from the holder's name and the characteristic's name, here
    // Jansen and Klant, with a dash in between.
    EXPECT_EQ(text("Kenmerk_Koppeling", links[0], "kenmerk_koppeling"), "Jansen - Klant");
    EXPECT_EQ(text("Kenmerk_Koppeling", links[1], "kenmerk_koppeling"), "Pietersen - Klant");
    EXPECT_EQ(get("Kenmerk_Koppeling", links[1], "id_persoon"), vexa::Value(persons[1]));
    EXPECT_EQ(get("Kenmerk_Koppeling", links[0], "id_kenmerk"), vexa::Value(customer));
    EXPECT_EQ(text("Kenmerk_Koppeling", links[0], "opmerking"), "vaste klant");
    EXPECT_TRUE(get("Kenmerk_Koppeling", links[0], "memo").isNone());
}

TEST_F(Linking, BulkLinkingCountsAFailingRecordAndGoesOn) {
    const std::int64_t customer = add("Kenmerk", {{"naam", "Klant"}});
    const std::int64_t jansen = add("Persoon", {{"achternaam", "Jansen"}});
    const std::int64_t smit = add("Persoon", {{"achternaam", "Smit"}});
    // A limit far above the three records, so the progress never stops the run and a missing link
    // can only come from a failure.
    AbortingProgress progress(100);
    // No person has the id 999999. That record is counted as failed, and smit, who comes after it,
    // is still linked; this is why the bad id stands in the middle.
    const stdapp::LinkCount count = stdapp::linkCharacteristics(database(), personLink, customer,
                                                                {jansen, 999999, smit}, vexa::Value(), vexa::Value(),
                                                                progress);
    EXPECT_EQ(count.added, 2);
    EXPECT_EQ(count.failed, 1);
    // A failure is not an abort: the run reached its end, so callers have to look at failed as
    // well as aborted.
    EXPECT_FALSE(count.aborted);
    EXPECT_EQ(table("Kenmerk_Koppeling").getSize(), 2);
}

TEST_F(Linking, SuggestionTextsFillAnEmptyFieldAndGoWhenUntouched) {
    auto& card = this->card("Persoon");
    collection("Persoon")->newRecord();
    vexa::gui::FieldCtrl& site = *card.getField("website");
    // Entering an empty field puts the suggested start of an address in it, so the user only has
    // to type the rest.
    stdapp::FormViewStdapp::onEnterSuggestText(site, "http://www.");
    EXPECT_EQ(card.getFieldValueAsString("website"), "http://www.");
    stdapp::FormViewStdapp::onLeaveSuggestText(site, {"http://", "http://www."});
    EXPECT_TRUE(site.getValue().isNone());
    site.setValue("http://www.example.nl");
    // The field already has a value now, so entering does not replace it. Leaving keeps it too,
    // because it only begins with a suggestion and is not equal to one.
    stdapp::FormViewStdapp::onEnterSuggestText(site, "http://www.");
    stdapp::FormViewStdapp::onLeaveSuggestText(site, {"http://", "http://www."});
    EXPECT_EQ(card.getFieldValueAsString("website"), "http://www.example.nl");
    // The new person only served to make the fields editable and is dropped without being stored.
    collection("Persoon")->abort();
}

}  // namespace
}  // namespace tessivo::test

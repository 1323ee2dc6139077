// The checks that card commands run before they act.
#include <gtest/gtest.h>

#include "stdapp/actionchecks.h"
#include "support/stdapp_fixture.h"

namespace tessivo::test {
namespace {

// The card and the program around it, over real collections.
class Subject : public stdapp::CheckSubject {
public:
    // This must point at a collection before a check asks for it, because ownCollection()
    // dereferences it without a test for null.
    const vexa::model::Collection* own = nullptr;
    std::map<std::string, const vexa::model::Collection*> shown;
    std::map<std::string, const vexa::model::Collection*> lists;
    std::set<std::string> granted;
    // Mutable because hasPermission() is const yet has to note what it was given; it holds the
    // arguments of the latest call only, as each call overwrites it.
    mutable std::vector<std::string> permissionArguments;

    const vexa::model::Collection& ownCollection() const override { return *own; }
    std::string ownTableName() const override { return "Persoon"; }
    // A table that is not in the map gives null, which stands for a table without a view on the
    // card. The "other without view" case asks for Project this way and expects the check to pass.
    const vexa::model::Collection* shownCollection(const std::string& t) const override {
        return shown.contains(t) ? shown.at(t) : nullptr;
    }
    // The key is looked up as one whole string such as "Functie.id_persoon"; table and column are
    // not taken apart here.
    const vexa::model::Collection* refereeListCollection(const std::string& key) const override {
        return lists.contains(key) ? lists.at(key) : nullptr;
    }
    // The answer depends on the privilege alone. The arguments are only recorded, so that a test
    // can see which part of a check's parameters arrives here.
    bool hasPermission(const std::string& privilege, const std::vector<std::string>& arguments) const override {
        permissionArguments = arguments;
        return granted.contains(privilege);
    }
};

using ActionChecks = StdappTest;

// Every case runs against the same three collections. A case may put persons or notes in edit
// mode, runs its checks once with an action name and once without, and then undoes the edit for
// the next case.
TEST_F(ActionChecks, EachCheckPassesOrFailsWithItsMessage) {
    add("Persoon", {{"achternaam", "Jansen"}});
    auto persons = collection("Persoon");
    auto positions = collection("Functie");  // empty
    auto notes = collection("Notitie", "find");
    persons->setCurrentNumber(0);
    Subject subject;
    subject.own = persons.get();
    subject.shown["Notitie"] = notes.get();
    subject.lists["Functie.id_persoon"] = positions.get();
    // The refereeListNotEmpty cases need one empty and one filled list. The persons collection
    // serves as the filled one although the key names Notitie, since the subject returns whatever
    // the map holds.
    subject.lists["Notitie.id_persoon"] = persons.get();
    // One granted privilege is enough for both outcomes: TABLE_NEW_RECORD passes and
    // TABLE_DELETE_RECORD is refused.
    subject.granted = {"TABLE_NEW_RECORD"};

    // An empty kind means that no message box is expected. That is separate from passes: the "list
    // empty" case fails and still shows nothing.
    struct Case {
        const char* label;
        std::vector<stdapp::ActionCheck> checks;
        bool editPersons;
        bool editNotes;
        bool passes;
        std::string kind, message, title;
    };
    // The last case would fail on both checks, as persons is in edit mode and TABLE_DELETE_RECORD
    // is not granted. Only the edit mode message is expected, which shows that the run stops at
    // the first failure.
    const Case cases[] = {
        {"own not empty", {"selfCollectionNotEmpty"}, false, false, true, "", "", ""},
        {"own not editing", {"selfCollectionNotEditing"}, false, false, true, "", "", ""},
        {"own editing", {"selfCollectionNotEditing"}, true, false, false, "errormessage",
         "You can not Add Function while Persoon is in editmode", "Error"},
        {"other not editing", {{"otherCollectionNotEditing", {"Notitie"}}}, false, false, true, "", "", ""},
        {"other editing", {{"otherCollectionNotEditing", {"Notitie"}}}, false, true, false, "errormessage",
         "You can not Add Function while Notitie is in editmode", "Error"},
        {"other without view", {{"otherCollectionNotEditing", {"Project"}}}, false, false, true, "", "", ""},
        {"permission held", {{"permissionCheck", {"TABLE_NEW_RECORD", "Functie"}}}, false, false, true, "", "", ""},
        {"permission missing", {{"permissionCheck", {"TABLE_DELETE_RECORD", "Functie"}}}, false, false, false,
         "infomessage", "You don't have enough rights to perform 'Add Function'", "Action denied"},
        {"list empty", {{"refereeListNotEmpty", {"Functie.id_persoon"}}}, false, false, false, "", "", ""},
        {"list not empty", {{"refereeListNotEmpty", {"Notitie.id_persoon"}}}, false, false, true, "", "", ""},
        {"unknown check skipped", {"noSuchCheck", "selfCollectionNotEmpty"}, false, false, true, "", "", ""},
        {"first failure ends the run",
         {"selfCollectionNotEditing", {"permissionCheck", {"TABLE_DELETE_RECORD"}}}, true, false, false,
         "errormessage", "You can not Add Function while Persoon is in editmode", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new seam for each case lets asked() start empty, so the counts below concern this case
        // alone.
        vexa::gui::ScriptedDialogSeam seam;
        vexa::gui::ScopedDialogSeam scoped(seam);
        if (c.editPersons) persons->edit();
        // A new record is used here instead of edit(), as this test adds no Notitie record that
        // could be edited.
        if (c.editNotes) notes->newRecord();
        // The action name ends up in the message: "Add Function" gives "You can not Add Function
        // while Persoon is in editmode".
        EXPECT_EQ(stdapp::checkBeforeAction(subject, c.checks, std::string("Add Function")), c.passes);
        if (c.kind.empty()) {
            EXPECT_TRUE(seam.asked().empty());
        } else {
            // This has to be an ASSERT, because the lines below index the first element.
            ASSERT_EQ(seam.asked().size(), 1u);
            EXPECT_EQ(seam.asked()[0].kind, c.kind);
            EXPECT_EQ(seam.asked()[0].message, c.message);
            EXPECT_EQ(seam.asked()[0].title, c.title);
        }
        // Without a message a failing check tells nobody.
        EXPECT_EQ(stdapp::checkBeforeAction(subject, c.checks), c.passes);
        // The first call left zero or one box, depending on the case. A box from the second,
        // nameless call would bring a failing case with a message to two.
        EXPECT_LE(seam.asked().size(), 1u);
        // The collections outlive the loop body, so an edit left open would make later "not
        // editing" cases fail.
        if (c.editPersons) persons->abort();
        if (c.editNotes) notes->abort();
    }
    // The first parameter of permissionCheck is the privilege and the rest are its arguments: from
    // TABLE_NEW_RECORD, Functie and x, the subject receives Functie and x.
    EXPECT_TRUE(stdapp::checkBeforeAction(subject, {{"permissionCheck", {"TABLE_NEW_RECORD", "Functie", "x"}}}));
    EXPECT_EQ(subject.permissionArguments, (std::vector<std::string>{"Functie", "x"}));
}

// No Persoon record is added, so the own collection is empty. This check fails silently even
// though an action name is passed, unlike the edit mode check.
TEST_F(ActionChecks, AnEmptyCollectionFailsTheFirstCheck) {
    Subject subject;
    auto persons = collection("Persoon");
    subject.own = persons.get();
    EXPECT_FALSE(stdapp::checkBeforeAction(subject, {"selfCollectionNotEmpty"}, std::string("Edit Function")));
    EXPECT_TRUE(answers_.asked().empty());
}

// Here a real card takes the place of Subject. The changes made through collection("Persoon") must
// be visible to the card, so the test relies on both using the same collection.
TEST_F(ActionChecks, TheCardAnswersForItsOwnListsAndCollection) {
    auto& person = card("Persoon");
    EXPECT_FALSE(person.checkBeforeAction({"selfCollectionNotEmpty"}));
    const std::int64_t id = add("Persoon", {{"achternaam", "Jansen"}});
    collection("Persoon")->setCurrentNumberById(id);
    EXPECT_TRUE(person.checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing"}));
    collection("Persoon")->edit();
    EXPECT_FALSE(person.checkBeforeAction({"selfCollectionNotEditing"}, std::string("Add Note")));
    // The earlier failure on the empty collection had no action name and added no box, so the
    // single one comes from the edit mode check.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "You can not Add Note while Persoon is in editmode");
    collection("Persoon")->abort();
}

}  // namespace
}  // namespace tessivo::test

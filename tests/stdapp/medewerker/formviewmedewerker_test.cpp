// The employee card: login names unique and in upper case, logged-in
// employees protected, passwords stored only as the hash the login checks,
// and the password change with its checks.
#include <gtest/gtest.h>

#include "stdapp/medewerker/formviewmedewerker.h"
#include "stdapp/medewerker/medewerkerregels.h"
#include "support/stdapp_fixture.h"
#include "vexa/core/passwordhash.h"
#include "vexa/gui/fields/passfield.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "vexa/users/usermanagement.h"

namespace tessivo::test {
namespace {

using stdapp::medewerker::FormViewMedewerker;
using vexa::gui::Button;

// The tests fill the card's fields, let its checks run before the store, and then read back either
// the stored row or the last message shown. Records set up in advance go straight into the table,
// past those checks, which is how a login name in lower case can exist at all. The three names
// here tell both the session table and the user management where logins are kept, so a password
// stored through the card can be tried in a real login. Sessions opened for a test are remembered
// and ended in the teardown.
const vexa::persistence::UserTable kEmployees{"Medewerker", "inlognaam", "wachtwoord"};

class EmployeeCard : public StdappTest {
protected:
    // A fatal failure in the base only leaves the base's own method, so it is asked for here; the
    // card would otherwise be built on a half-made fixture.
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        person_ = add("Persoon", {{"voornaam", "Jan"}, {"achternaam", "Jansen"},
                                  {"naam_volledig_formeel", "J. Jansen"}, {"initialen", "J."}});
        card_ = &card<FormViewMedewerker>("Medewerker");
    }
    // The sessions go first, while the base still holds the database open.
    void TearDown() override {
        for (std::int64_t session : sessions_) database().sessions().logoutUser(session);
        StdappTest::TearDown();
    }

    // The cast to a reference throws when the field is of another kind, so a wrong description
    // fails at once instead of passing on a null.
    vexa::gui::PassField& password() { return dynamic_cast<vexa::gui::PassField&>(*card_->getField("wachtwoord")); }
    // A new employee on the card, ready to store.
    void fillNew(const std::string& login, const std::string& letterName = "J. Jansen") {
        collection("Medewerker")->newRecord();
        card_->getField("id_persoon")->setValue(person_);
        card_->getField("inlognaam")->setValue(login);
        card_->getField("briefnaam")->setValue(letterName);
    }
    // Runs the card's checks and, when they pass, stores; answers whether stored.
    bool store() {
        auto c = collection("Medewerker");
        if (!card_->onPreStore()) {
            // A refused record is dropped, so the next `fillNew` or move to another record does
            // not start in the middle of an edit.
            c->abort();
            return false;
        }
        // The values are read only after the checks, so what the checks change in the fields is
        // stored too.
        c->store(card_->getFieldValues());
        return true;
    }
    // Without a second argument the employee has no password. All employees made here share the
    // one person of the fixture.
    std::int64_t employee(const std::string& login, const vexa::Value& password = {}) {
        return add("Medewerker", {{"id_persoon", person_}, {"inlognaam", login}, {"briefnaam", "J. Jansen"},
                                  {"wachtwoord", password}});
    }
    // A session of `login` on another workstation.
    void loggedInElsewhere(const std::string& login) {
        auto id = database().sessions().loginUser(login, "", "KANTOOR-2", "01-01-2026 09:00:00", kEmployees);
        // The assertion ends this helper only, not the test that called it; it keeps an empty
        // result from being read on the next line.
        ASSERT_TRUE(id);
        sessions_.push_back(*id);
    }
    // Needs at least one message to have been shown.
    const std::string& lastMessage() { return answers_.asked().back().message; }

    std::int64_t person_ = 0;
    FormViewMedewerker* card_ = nullptr;
    std::vector<std::int64_t> sessions_;
};

TEST_F(EmployeeCard, ALoginNameIsStoredInUpperCaseWithTheSearchName) {
    // The blanks around the name and its lower case are both on purpose: "  jan " must end as
    // "JAN", and the search name joins that to the letter name with " - ".
    fillNew("  jan ");
    ASSERT_TRUE(store());
    const std::int64_t id = *collection("Medewerker")->getCurrentId();
    EXPECT_EQ(text("Medewerker", id, "inlognaam"), "JAN");
    EXPECT_EQ(text("Medewerker", id, "zoeknaam"), "JAN - J. Jansen");
}

TEST_F(EmployeeCard, ATypedPasswordIsStoredAsTheHashTheLoginAccepts) {
    fillNew("jan");
    // The text goes into the control itself, not through the field's `setValue`, so the field sees
    // a change as it does when someone types.
    password().getTextCtrl()->SetValue("geheim 42");
    ASSERT_TRUE(store());
    const std::int64_t id = *collection("Medewerker")->getCurrentId();
    const std::string stored = text("Medewerker", id, "wachtwoord");
    EXPECT_TRUE(vexa::isPasswordHash(stored)) << stored;
    EXPECT_EQ(stored.find("geheim"), std::string::npos);
    // The field is empty although the row has a password, so on the next edit an empty field has
    // to mean "unchanged" and not "no password".
    EXPECT_EQ(password().getText(), "") << "the card never shows the hash";

    // Editing without touching the field keeps the stored hash.
    collection("Medewerker")->edit();
    card_->getField("briefnaam")->setValue("Jan Jansen");
    ASSERT_TRUE(store());
    EXPECT_EQ(text("Medewerker", id, "wachtwoord"), stored);

    vexa::users::UserManagement users(database(), kEmployees);
    // The wrong password is tried first: without this a login that accepts anything would pass.
    EXPECT_FALSE(users.login("JAN", "verkeerd"));
    const auto session = users.login("JAN", "geheim 42");
    ASSERT_TRUE(session);
    EXPECT_EQ(users.getUserId(), id);
    // This session is not in `sessions_`, so the teardown would not end it.
    users.logout();
    EXPECT_EQ(text("Medewerker", id, "wachtwoord"), stored) << "the login found a hash, nothing to replace";
}

TEST_F(EmployeeCard, LoginNamesAreUniqueWhateverTheirCase) {
    const std::int64_t jan = employee("JAN");
    const std::int64_t piet = employee("piet");  // an older record in lower case
    fillNew("jan");
    EXPECT_FALSE(store());
    EXPECT_EQ(lastMessage(), "You allready have this login name on a user, login name must be unique");
    EXPECT_EQ(answers_.asked().back().title, "error");

    collection("Medewerker")->setCurrentNumberById(jan);
    collection("Medewerker")->edit();
    // "Piet" differs in case from the stored "piet" and from "PIET", so a plain comparison of the
    // texts would let it through.
    card_->getField("inlognaam")->setValue("Piet");
    EXPECT_FALSE(store()) << "another employee's name";
    EXPECT_EQ(lastMessage(), "You allready have this login name on a user, login name must be unique");

    collection("Medewerker")->setCurrentNumberById(piet);
    collection("Medewerker")->edit();
    // The check must leave out the record being edited, or no employee could be stored twice. The
    // name was not touched, yet the store raises "piet" to "PIET".
    EXPECT_TRUE(store()) << "its own name";
    EXPECT_EQ(text("Medewerker", piet, "inlognaam"), "PIET");
}

TEST_F(EmployeeCard, AStoreWithoutItsRequiredValuesIsRefused) {
    // A login name of three blanks counts as none.
    const struct {
        const char* name;
        std::function<void(FormViewMedewerker&)> blank;
        const char* message;
        const char* title;
    } cases[] = {
        {"no person", [](FormViewMedewerker& c) { c.getField("id_persoon")->clear(); }, "Please select person", "Error"},
        {"no login name", [](FormViewMedewerker& c) { c.getField("inlognaam")->setValue("   "); },
         "Please enter login name", "Invalid data"},
        {"no letter name", [](FormViewMedewerker& c) { c.getField("briefnaam")->clear(); },
         "Please enter Lettername formal", "Invalid data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a complete record and takes one value away, so the message can
        // come from that one check only.
        fillNew("kees");
        c.blank(*card_);
        EXPECT_FALSE(store());
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(answers_.asked().back().title, c.title);
    }
    EXPECT_TRUE(table("Medewerker").isEmpty());
}

TEST_F(EmployeeCard, APersonWhoIsAnEmployeeAlreadyAsksFirst) {
    employee("JAN");
    fillNew("jj");
    // The answer is laid ready before the store, because the question is put while the checks run.
    // No leaves one employee; the second round with Yes makes two.
    answers_.answerNext(Button::No);
    EXPECT_FALSE(store());
    EXPECT_EQ(lastMessage(), "You already have this person as an employee, are you sure you want to save?");
    fillNew("jj");
    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(store());
    EXPECT_EQ(table("Medewerker").getSize(), 2);
}

TEST_F(EmployeeCard, ALoggedInEmployeeKeepsItsNameAndCannotBeDeleted) {
    const std::int64_t piet = employee("PIET");
    const std::int64_t kees = employee("KEES");
    // KEES is not logged in but has a privilege user, which has to go when he is deleted.
    const std::int64_t priviUser = database().privileges().ensurePriviUser(kees);
    loggedInElsewhere("PIET");

    auto c = collection("Medewerker");
    c->setCurrentNumberById(piet);
    c->edit();
    card_->getField("inlognaam")->setValue("pietje");
    EXPECT_FALSE(store());
    EXPECT_EQ(lastMessage(), "U kunt de loginnaam niet wijzigen, want deze persoon is ingelogd.");
    // The refused store dropped the edit, so PIET is chosen and opened again. This time the login
    // name stays as it is and the store passes: the session protects the name, not the whole
    // record.
    c->setCurrentNumberById(piet);
    c->edit();
    card_->getField("briefnaam")->setValue("P. Pietersen");
    EXPECT_TRUE(store()) << "other values may change";

    c->setCurrentNumberById(piet);
    EXPECT_FALSE(card_->onPreDelete());
    EXPECT_EQ(lastMessage(), "You cannot delete users who are logged in");
    EXPECT_EQ(answers_.asked().back().title, "error");

    c->setCurrentNumberById(kees);
    EXPECT_TRUE(card_->onPreDelete());
    c->deleteRecord();
    // The three steps follow the order of a delete: ask, remove, tidy up. The last gets the id as
    // an argument, since the row can no longer be read.
    card_->onPostDelete(kees);
    EXPECT_TRUE(database().privileges().getPriviUserIdFromProgramUserId(kees).empty());
    EXPECT_TRUE(database().privileges().getPriviUserById(priviUser).empty());
}

TEST_F(EmployeeCard, ChangingThePasswordChecksTheCurrentOneAndTheRetyping) {
    const std::int64_t jan = employee("JAN", vexa::hashPassword("oud"));
    collection("Medewerker")->setCurrentNumberById(jan);
    // Each prepared answer holds the button, the current password, the new one and its retyping.
    // The first has a wrong current password, the second a typing error in the retyping, and the
    // third is right.
    answers_.answerPasswordChange({Button::Ok, "fout", "nieuw", "nieuw"});
    answers_.answerPasswordChange({Button::Ok, "oud", "nieuw", "niew"});
    answers_.answerPasswordChange({Button::Ok, "oud", "nieuw", "nieuw"});
    // One call uses up all three answers: after a refusal the card asks again until the change
    // succeeds or is cancelled.
    card_->changePass();
    EXPECT_EQ(answers_.passwordPrompts(), 3u);
    ASSERT_EQ(answers_.asked().size(), 3u);
    EXPECT_EQ(answers_.asked()[0].message, "The current password you supplied is not correct.");
    EXPECT_EQ(answers_.asked()[1].message, "The passwords you entered did not match.");
    EXPECT_EQ(answers_.asked()[2].message, "Your password has changed succesfully.");
    EXPECT_EQ(answers_.asked()[2].title, "Password changed");
    const std::string stored = text("Medewerker", jan, "wachtwoord");
    EXPECT_TRUE(vexa::isPasswordHash(stored));
    EXPECT_TRUE(vexa::passwordMatches("nieuw", stored));

    // An employee without a password: the current one is empty. Cancel stops.
    const std::int64_t kees = employee("KEES");
    collection("Medewerker")->setCurrentNumberById(kees);
    answers_.answerPasswordChange({Button::Ok, "", "k33s", "k33s"});
    answers_.answerPasswordChange({Button::Cancel, "", "", ""});
    card_->changePass();
    EXPECT_TRUE(vexa::passwordMatches("k33s", text("Medewerker", kees, "wachtwoord")));
    card_->changePass();
    // Three prompts for JAN, one for KEES and the cancelled one make 5, so a cancel is not
    // followed by another prompt.
    EXPECT_EQ(answers_.passwordPrompts(), 5u);
}

TEST_F(EmployeeCard, EmptyLetterNamesAndInitialsAreFilledFromThePerson) {
    // The empty letter name is passed on purpose, as the default would fill the field and leave
    // nothing to test.
    fillNew("jan", "");
    card_->onEnterBriefnaam();
    card_->onEnterInitialen();
    EXPECT_EQ(card_->getFieldValueAsString("briefnaam"), "J. Jansen");
    EXPECT_EQ(card_->getFieldValueAsString("initialen"), "J.");
    card_->getField("briefnaam")->setValue("Jan");
    card_->onEnterBriefnaam();
    EXPECT_EQ(card_->getFieldValueAsString("briefnaam"), "Jan") << "a filled field stays";
    collection("Medewerker")->abort();
}

}  // namespace
}  // namespace tessivo::test

// The persons card's selections and e-mail in the real main window: the
// question before reading many links, the positions of the collection as a
// new saved collection, the persons without a position, and the mail
// program opened with one address or with many as blind copies.
#include "support/mainwindow_fixture.h"

#include <cstdlib>
#include <thread>

#include "stdapp/persoon/formviewpersoon.h"
#include "support/guitest.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/inactivecollection.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using vexa::gui::Button;
using vexa::gui::ChoiceAnswer;
using Ids = std::vector<std::int64_t>;

// Runs the card's selections and mail actions in the real window and looks at what they leave
// behind: a selection, a saved collection, an open dialog or a link handed to the desktop. SetUp
// empties the tables and puts a script named xdg-open first on the PATH, which appends each link
// it gets to a file that openedLinks reads. Tests add their rows through the small helpers, queue
// their answers, and then call the card. card() builds the window on first use, so rows added
// before that call are already there.
class PersoonSelecties : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The linking rows go before the features, organisations and persons they refer to.
        for (const char* t : {"Kenmerk_Koppeling", "Kenmerk", "Functie", "Instantie", "Persoon"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        // The desktop's handler of links, replaced by one that writes down
        // what it is given.
        writeFile(handlerDir_ / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened().string() + "'\n");
        // The search along the PATH only runs files that may be executed, so without this
        // permission the script would not be used.
        std::filesystem::permissions(handlerDir_ / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset variable, and a string must not be made from null. The
        // old value is kept for TearDown.
        oldPath_ = path ? path : "";
        ::setenv("PATH", (handlerDir_.path().string() + ":" + oldPath_).c_str(), 1);
    }
    // The PATH belongs to the whole process, so it is put back here; later tests would otherwise
    // still search this test's directory.
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        MainWindowTest::TearDown();
    }

    std::filesystem::path opened() const { return handlerDir_ / "opened.txt"; }
    // The links handed to the desktop, once `count` arrived or after a while.
    std::vector<std::string> openedLinks(std::size_t count) const {
        std::vector<std::string> lines;
        // The link is written by another process, so the file may come late or not at all. A
        // hundred rounds of 50 ms wait about five seconds at most, after which the lines found so
        // far are returned and the caller judges the number.
        for (int i = 0; i < 100; ++i) {
            // Each round reads the file from its start again, so lines of the round before would
            // be counted twice.
            lines.clear();
            if (std::filesystem::exists(opened())) {
                std::istringstream in(readFile(opened()));
                for (std::string line; std::getline(in, line);) lines.push_back(line);
            }
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines;
    }

    // Without an address the column gets None and not an empty text.
    std::int64_t person(const std::string& name, const std::string& email = "") {
        return add(database_->getTableByName("Persoon"),
                   {{"achternaam", name}, {"email", email.empty() ? Value() : Value(email)}});
    }
    std::int64_t organisation(const std::string& name, const std::string& email = "") {
        return add(database_->getTableByName("Instantie"),
                   {{"naam", name}, {"email", email.empty() ? Value() : Value(email)}});
    }
    std::int64_t position(std::int64_t persoon, std::int64_t instantie) {
        return add(database_->getTableByName("Functie"), {{"id_persoon", persoon}, {"id_instantie", instantie}});
    }
    stdapp::persoon::FormViewPersoon& card() {
        if (!frame_) buildFrame();
        frame_->select("database/Persoon");
        auto* c = dynamic_cast<stdapp::persoon::FormViewPersoon*>(&tableView("Persoon").getFormView());
        EXPECT_NE(c, nullptr);
        return *c;
    }

    TempDir handlerDir_;
    std::string oldPath_;
};

TEST_F(PersoonSelecties, AboveFiveHundredLinksTheUserIsAskedFirst) {
    const std::int64_t klant = add(database_->getTableByName("Kenmerk"), {{"naam", std::string("Klant")}});
    const std::int64_t jan = person("Jansen");
    auto& links = database_->getTableByName("Kenmerk_Koppeling");
    // All links join the same feature and person, so what is counted is link rows and not
    // different persons. 500 is still within the limit.
    for (int i = 0; i < 500; ++i) add(links, {{"id_kenmerk", klant}, {"id_persoon", jan}});
    auto& c = card();
    {
        // 500 links: no question, the find dialog opens (and is cancelled).
        ModalDriver driver({[](wxDialog* d) { d->EndModal(wxID_CANCEL); }});
        c.selecterenOpKenmerk();
        EXPECT_EQ(driver.opened(), 1u);
        EXPECT_TRUE(answers_.asked().empty());
    }
    // This is link 501, the first count at which the question comes.
    add(links, {{"id_kenmerk", klant}, {"id_persoon", jan}});
    answers_.answerNext(Button::No);
    // A driver without steps expects no dialog; its count, checked below, shows that No ends the
    // action before the find dialog.
    ModalDriver none({});
    c.selecterenOpKenmerk();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Select");
    EXPECT_NE(answers_.asked()[0].message.find("more than 500 linked cards"), std::string::npos);
    EXPECT_EQ(none.opened(), 0u);
}

TEST_F(PersoonSelecties, ThePositionsOfTheCollectionBecomeTheNextFreeSelection) {
    const auto acme = organisation("Acme"), beta = organisation("Beta");
    const auto jan = person("Jansen"), piet = person("Pieters");
    person("Zonder");
    // One person has two positions and another has none, so the result must hold three positions
    // and not one for each person.
    const auto p1 = position(jan, acme), p2 = position(piet, beta), p3 = position(jan, beta);
    // The window is built here and not left to card(), because its model of positions is needed
    // first to take the names.
    buildFrame();
    vexa::model::Model& positions = frame_->getModelByName("Functie");
    // The word comes from the active catalogue, as in the names the card makes. With " 1" and " 2"
    // taken, the next free name ends in " 3".
    const std::string word = _I("Selection");
    for (const char* n : {" 1", " 2"})
        positions.addInactiveCollection(word + n, std::make_shared<vexa::model::InactiveCollection>(positions));
    auto& c = card();
    answers_.answerChoice(ChoiceAnswer{Button::Ok, 0});  // the whole collection
    c.selecteerFunctieKaarten();

    const auto saved = positions.getInactiveCollectionByName(word + " 3");
    ASSERT_NE(saved, nullptr);
    Ids selection = saved->getSelection();
    // Both lists are sorted, so the test does not depend on the order in which the positions were
    // gathered.
    std::sort(selection.begin(), selection.end());
    Ids expected{p1, p2, p3};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selection, expected);
    // The window must also have moved to the positions, with the new collection as the one shown.
    EXPECT_EQ(frame_->getLastUrl(), "database/Functie/" + word + " 3");
    EXPECT_EQ(tableView("Functie").getCollectionName(), word + " 3");
}

TEST_F(PersoonSelecties, PersonsWithoutAPositionAreCombinedWithTheSelection) {
    const auto acme = organisation("Acme");
    const auto jan = person("Jansen"), los = person("Los"), ook = person("Ook los");
    position(jan, acme);
    auto& c = card();
    answers_.answerChoice(ChoiceAnswer{Button::Ok, 0});  // overwrite the selection
    c.selecteerLossePersonen();
    Ids selection = c.getCollection().getSelection();
    std::sort(selection.begin(), selection.end());
    // The person with a position is gone from the selection. The expected list is not sorted,
    // since ids rise in the order of adding.
    EXPECT_EQ(selection, (Ids{los, ook}));

    // Cancelled: the selection stays and the user is told.
    answers_.answerChoice(ChoiceAnswer{Button::Cancel, -1});
    c.selecteerLossePersonen();
    // The two persons of the first run are still selected: cancelling changes nothing.
    EXPECT_EQ(c.getCollection().getSelection().size(), 2u);
    EXPECT_EQ(answers_.asked().back().message, "The selection is canceled");
}

TEST_F(PersoonSelecties, ManyAddressesGoAsBlindCopiesUpToTwoThousandAndNineCharacters) {
    // Nineteen addresses of 100 characters and one of 69, each followed by
    // "; ": 19 * 102 + 71 = 2009 characters.
    const std::string domain = "@example.nl";
    std::vector<std::string> addresses;
    // Each address repeats its own letter, so each can be found separately in the link. The domain
    // has 11 characters, which leaves 89 letters for an address of 100 and 58 for the one of 69.
    for (int i = 0; i < 19; ++i)
        addresses.push_back(std::string(100 - domain.size(), static_cast<char>('a' + i)) + domain);
    addresses.push_back(std::string(69 - domain.size(), 'z') + domain);
    for (std::size_t i = 0; i < addresses.size(); ++i) person("P" + std::to_string(i), addresses[i]);
    // A person without an address must add nothing, not even a separator, since the total is
    // already exactly 2009.
    person("Zonder adres");
    auto& c = card();
    answers_.answerChoice(ChoiceAnswer{Button::Ok, 0});
    c.sendMailToMultipleCards("Persoon");
    const auto links = openedLinks(1);
    ASSERT_EQ(links.size(), 1u) << "asked: " << (answers_.asked().empty() ? "" : answers_.asked().back().message);
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // link.
    EXPECT_EQ(links[0].rfind("mailto:?bcc=", 0), 0u) << links[0];
    for (const std::string& a : addresses) EXPECT_NE(links[0].find(a), std::string::npos) << a;

    // One character more is refused.
    person("Extra", "x@b");  // "x@b; " adds five characters
    // The total is now 2009 + 5 = 2014 characters.
    answers_.answerChoice(ChoiceAnswer{Button::Ok, 0});
    c.sendMailToMultipleCards("Persoon");
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().title, "Mail error");
    // Asking for two links makes the wait run to its end, so a late second link would be seen.
    // Only the link of the first mail may be there.
    EXPECT_EQ(openedLinks(2).size(), 1u);
}

TEST_F(PersoonSelecties, MailToAPositionTakesItsOrganisationsAddressWhenItHasNone) {
    // The person has an address too, which must not be used: the expected one belongs to the
    // organisation of the position.
    const auto jan = person("Jansen", "jan@thuis.nl");
    const auto acme = organisation("Acme", "info@acme.nl");
    position(jan, acme);
    auto& c = card();
    c.getCollection().setCurrentNumberById(jan);
    // Pending events run here, before the positions of the newly chosen person are counted.
    wxTheApp->Yield(true);
    auto list = c.getRefereeLists().find("Functie.id_persoon");
    ASSERT_NE(list, c.getRefereeLists().end());
    ASSERT_EQ(list->second->getCollection().getSize(), 1);
    // The mail goes to the current position, so it has to be chosen first.
    list->second->getCollection().setCurrentNumber(0);
    c.sendEmailFunction();
    const auto links = openedLinks(1);
    ASSERT_EQ(links.size(), 1u);
    // A single receiver is addressed openly, without the bcc form used for many.
    EXPECT_EQ(links[0], "mailto:info@acme.nl");
}

TEST_F(PersoonSelecties, TheHelpOnButtonsIsShownOutsideAnEdit) {
    person("Jansen");
    auto& c = card();
    std::string title;
    {
        // The title is copied while the dialog is open, and the dialog is then ended so that the
        // call can return.
        ModalDriver driver({[&](wxDialog* d) {
            title = vexa::gui::fromWx(d->GetTitle());
            d->EndModal(wxID_OK);
        }});
        // The call is given as text and parsed, so the test also covers finding the action by its
        // name.
        c.runCall(vexa::gui::parseCallText("openHelpDialog()"), nullptr);
        EXPECT_EQ(driver.opened(), 1u);
    }
    EXPECT_EQ(title, _I("Help on Buttons"));
    ASSERT_TRUE(tableView("Persoon").edit());
    // During an edit no dialog may open, so this driver has no steps; the user gets the message
    // about the unsaved card instead.
    ModalDriver none({});
    c.runCall(vexa::gui::parseCallText("openHelpDialog()"), nullptr);
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().title, "Unsaved card");
    // Ends the edit so that it is not still open when the window is taken down.
    tableView("Persoon").abort();
}

}  // namespace
}  // namespace tessivo::test

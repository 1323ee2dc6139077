// The organisations card in the real main window: an organisation typed
// into the card and stored gets both address blocks; from its card a new
// person is added through the link wizard, which leaves a position with
// both links; renaming that person rewrites the position's display text,
// which a second workstation reads. With TESSIVO_SHOTS_DIR set the organisation
// and position cards are saved as pictures.
#include "support/mainwindow_fixture.h"

#include <cstdlib>
#include <functional>

#include <wx/notebook.h>

#include "stdapp/functie/formviewfunctie.h"
#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "support/recorddialogfiller.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/textbasedfield.h"

namespace tessivo::test {
namespace {

using vexa::Value;
using vexa::gui::Button;

// Opens the main window on emptied tables with one country, and hands each test the organisations
// view and its card. Tests type into the card's fields and then store through the view, so field
// events, card rules and table writes all take part.
class InstantieKaart : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Tables with links are emptied before the tables they point to: Functie goes before
        // Persoon and Instantie, and those before Land. Each test can then count records from
        // zero.
        for (const char* t : {"Kenmerk_Koppeling", "Notitie", "Medewerker", "Functie", "Persoon", "Instantie", "Land",
                              "Bedrijfsgegevens", "Volgnummer_Persoon", "Volgnummer_Instantie"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        // The postcode format is what turns a typed "1234ab" into "1234 AB" in the address block.
        landId_ = add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")},
                                                          {"postcodeformat", std::string("9999 AA")},
                                                          {"tel_landnummer", std::string("+31")}});
        // The company's country is written in lower case while the country record has a capital.
        // The first test expects that record's id on an organisation for which no country was
        // typed.
        add(database_->getTableByName("Bedrijfsgegevens"), {{"land", std::string("nederland")}});
        // The window is built only after the records exist, and the view is selected before its
        // card is looked up.
        buildFrame();
        frame_->SetSize(1280, 1000);
        frame_->select("database/Instantie");
        view_ = &tableView("Instantie");
        card_ = dynamic_cast<stdapp::instantie::FormViewInstantie*>(&view_->getFormView());
        ASSERT_NE(card_, nullptr) << "the organisations view has the organisations card";
    }

    void type(const std::string& column, const std::string& text) { typeInto(*card_, column, text); }

    // Expects the notebook to be the card's first child, so the card must have at least one. Any
    // other kind of window gives null, which the caller has to check.
    wxNotebook* notebookOf(vexa::gui::FormView& card) {
        return dynamic_cast<wxNotebook*>(card.GetChildren().GetFirst()->GetData());
    }

    std::int64_t landId_ = 0;
    // Both pointers refer to windows that belong to the frame. They are not owned here and hold
    // only as long as the frame does.
    vexa::gui::TableView* view_ = nullptr;
    stdapp::instantie::FormViewInstantie* card_ = nullptr;
};

// Follows one organisation from its first store to two renames. Each part builds on the records of
// the part before, so the order of the steps can't be changed.
TEST_F(InstantieKaart, AWizardPersonGetsAPositionThatFollowsTheirName) {
    ASSERT_TRUE(view_->newRecord());
    type("naam_officieel", "Jansen BV");
    // Copies the official name into the short name, so it has to come after the official name is
    // typed.
    card_->vulNaam();
    EXPECT_EQ(card_->getFieldValueAsString("naam"), "Jansen BV");
    type("post_straatnaam", "Dorpsstraat");
    type("post_huisnummer", "12");
    // Typed without a space and in small letters on purpose: the store must format the postcode
    // and put the town in capitals.
    type("post_postcode", "1234ab");
    type("post_woonplaats", "Ergens");
    type("bezoek_straatnaam", "Kerkplein");
    type("bezoek_huisnummer", "3");
    type("bezoek_postcode", "4321cd");
    type("bezoek_woonplaats", "Elders");
    type("email", "info@jansen.nl");
    card_->onSuggestEmailWebsite(*card_->getField("email"));
    // If the store is refused, the last message explains why. The check for an empty list matters
    // because back() on an empty vector is undefined.
    ASSERT_TRUE(view_->store()) << (answers_.asked().empty() ? "" : answers_.asked().back().message);
    // The new organisation's id is known only after the store, and all later steps find the record
    // by it.
    const auto firm = view_->getCollection().getCurrentId();
    ASSERT_TRUE(firm);
    // Street and number form the first line; postcode and capitalised town form the second, with
    // two spaces between them.
    EXPECT_EQ(card_->getFieldValueAsString("post_adresblok"), "Dorpsstraat 12\n1234 AB  ERGENS");
    EXPECT_EQ(card_->getFieldValueAsString("bezoek_adresblok"), "Kerkplein 3\n4321 CD  ELDERS");
    EXPECT_EQ(card_->getFieldValueAsString("website"), "www.jansen.nl");
    EXPECT_EQ(database_->getTableByName("Instantie").getObjectById(*firm)->get("id_bezoek_land"), Value(landId_));

    // From the card: a new person through the wizard, then the position.
    answers_.answerChoice({Button::Ok, 0});  // "New Person"
    {
        // Must exist before addFunctie is called, because the wizard's dialogs open and close
        // inside that call. Each entry names the table whose dialog it fills, and the block ends
        // the filler before the main window is used again.
        RecordDialogFiller filler({{"Persoon",
                                    [](vexa::gui::FormView& person) {
                                        typeInto(person, "voornaam", "Jan");
                                        typeInto(person, "tussenvoegsel", "van");
                                        typeInto(person, "achternaam", "Dijk");
                                    }},
                                   {"Functie", [](vexa::gui::FormView& position) {
                                        EXPECT_NE(dynamic_cast<stdapp::functie::FormViewFunctie*>(&position), nullptr);
                                        typeInto(position, "functie", "Directeur");
                                    }}});
        card_->addFunctie();
        // The person comes first because the position needs the new person's id for its second
        // link.
        EXPECT_EQ(filler.filled(), (std::vector<std::string>{"Persoon", "Functie"}));
    }
    vexa::persistence::Table& functie = database_->getTableByName("Functie");
    const auto positions = functie.getIdList();
    ASSERT_EQ(positions.size(), 1u) << (answers_.asked().empty() ? "" : answers_.asked().back().message);
    const auto persons = database_->getTableByName("Persoon").getIdList();
    ASSERT_EQ(persons.size(), 1u);
    auto position = functie.getObjectById(positions[0]);
    EXPECT_EQ(position->get("id_instantie"), Value(*firm));
    EXPECT_EQ(position->get("id_persoon"), Value(persons[0]));
    // The person's part is put together from the three name fields typed in the wizard: "Jan",
    // "van" and "Dijk".
    EXPECT_EQ(position->get("instantie_Persoon"), Value("Jansen BV - Jan van Dijk"));
    EXPECT_EQ(position->get("functie"), Value("Directeur"));

    // Pictures are taken only on request, and a card without a notebook is passed over without
    // failing.
    if (auto* notebook = notebookOf(*card_); notebook && std::getenv("TESSIVO_SHOTS_DIR")) {
        screenshot("instantie-organisatie");
        notebook->SetSelection(1);
        screenshot("instantie-adressen");
        notebook->SetSelection(notebook->GetPageCount() - 1);
        screenshot("instantie-koppelingen");
        notebook->SetSelection(0);
    }

    // A second workstation has read the position before the rename.
    auto other = openWorkstation();
    EXPECT_EQ(other->getTableByName("Functie").getObjectById(positions[0])->get("instantie_Persoon"),
              Value("Jansen BV - Jan van Dijk"));

    // Renaming the person on the persons card rewrites the display text.
    frame_->select("database/Persoon");
    vexa::gui::TableView& persoonView = tableView("Persoon");
    persoonView.getCollection().setCurrentNumberById(persons[0]);
    // The view must be in edit state before the fields are typed into.
    ASSERT_TRUE(persoonView.edit());
    typeInto(persoonView.getFormView(), "achternaam", "Vries");
    typeInto(persoonView.getFormView(), "tussenvoegsel", "de");
    // Storing the person is the only step taken here; the position is not opened, so its new text
    // must come from the rules of the persons card.
    ASSERT_TRUE(persoonView.store()) << (answers_.asked().empty() ? "" : answers_.asked().back().message);
    vexa::persistence::Table& theirs = other->getTableByName("Functie");
    // The copy read before the rename is dropped, so the next read comes from the database and not
    // from memory.
    theirs.removeFromCache(positions[0]);
    EXPECT_EQ(theirs.getObjectById(positions[0])->get("instantie_Persoon"), Value("Jansen BV - Jan de Vries"));

    // And renaming the organisation's official name too.
    frame_->select("database/Instantie");
    // The organisation is made current again by id, since the test has been working in another
    // view.
    view_->getCollection().setCurrentNumberById(*firm);
    ASSERT_TRUE(view_->edit());
    type("naam_officieel", "Jansen en Zonen BV");
    ASSERT_TRUE(view_->store());
    theirs.removeFromCache(positions[0]);
    // Only the organisation's half changes; the person's half keeps the name from the previous
    // rename.
    EXPECT_EQ(theirs.getObjectById(positions[0])->get("instantie_Persoon"),
              Value("Jansen en Zonen BV - Jan de Vries"));

    if (std::getenv("TESSIVO_SHOTS_DIR")) {
        frame_->select("database/Functie");
        tableView("Functie").getCollection().setCurrentNumberById(positions[0]);
        screenshot("functie-kaart");
    }
}

TEST_F(InstantieKaart, AStoreWithoutANameIsRefusedAndKeepsTheEdit) {
    ASSERT_TRUE(view_->newRecord());
    // Fills in something other than a name, so the refusal concerns a record that has real input
    // to lose.
    type("post_woonplaats", "ergens");
    EXPECT_FALSE(view_->store());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please enter company name");
    // The collection stays in edit state and the table stays empty, so the user can add the name
    // and store again without retyping.
    EXPECT_TRUE(view_->getCollection().getState().isEditState());
    EXPECT_TRUE(database_->getTableByName("Instantie").getIdList().empty());
    // Drops the unsaved record, so the window isn't closed in the middle of an edit.
    view_->abort();
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(InstantieKaart, ThePositionsListShowsActivePositionsUnlessFiltered) {
    vexa::persistence::Table& functie = database_->getTableByName("Functie");
    const std::int64_t firm = add(database_->getTableByName("Instantie"), {{"naam", std::string("Jansen")}});
    const std::int64_t person = add(database_->getTableByName("Persoon"), {{"achternaam", std::string("Dijk")}});
    // The two positions share organisation and person and differ only in inactief, so nothing but
    // the filter can separate them.
    const std::int64_t active = add(functie, {{"id_instantie", firm}, {"id_persoon", person}, {"inactief", false}});
    const std::int64_t gone = add(functie, {{"id_instantie", firm}, {"id_persoon", person}, {"inactief", true}});
    view_->getCollection().setCurrentNumberById(firm);
    // Called by hand here. The two checks before the loop read the list as this call leaves it,
    // before the test has chosen any filter.
    card_->onAfterOpenApp();
    // The reference is taken once, as setPositionFilter changes the contents of this same
    // collection.
    vexa::model::Collection& list = card_->getRefereeLists().at("Functie.id_instantie")->getCollection();
    // Each case starts from the filter of the case before, which shows that a new filter replaces
    // the old one: were they combined, Inactive after Active would show nothing. Active returns at
    // the end to show that the list also narrows again after All.
    const struct {
        stdapp::instantie::FormViewInstantie::PositionFilter filter;
        bool showsActive;
        bool showsInactive;
    } cases[] = {
        {stdapp::instantie::FormViewInstantie::PositionFilter::Active, true, false},
        {stdapp::instantie::FormViewInstantie::PositionFilter::Inactive, false, true},
        {stdapp::instantie::FormViewInstantie::PositionFilter::All, true, true},
        {stdapp::instantie::FormViewInstantie::PositionFilter::Active, true, false},
    };
    EXPECT_TRUE(list.contains(active)) << "active at the start";
    EXPECT_FALSE(list.contains(gone)) << "active at the start";
    for (const auto& c : cases) {
        card_->setPositionFilter(c.filter);
        EXPECT_EQ(list.contains(active), c.showsActive) << static_cast<int>(c.filter);
        EXPECT_EQ(list.contains(gone), c.showsInactive) << static_cast<int>(c.filter);
    }
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(InstantieKaart, TheTradeRegisterLookupRefusesWhatItCannotOpen) {
    // This is the settings file the application itself uses, so its content is kept and put back
    // after the cases.
    const auto settings = vexa::getXmlfilePath("settings-data.xml");
    std::filesystem::create_directories(settings.parent_path());
    // No value means there was no file, which differs from an empty one: in that case the file is
    // removed at the end.
    const std::optional<std::string> before =
        std::filesystem::exists(settings) ? std::optional<std::string>(readFile(settings)) : std::nullopt;
    // An empty number with an address set gives the same message as a missing address. In the last
    // case the number would end up in the address as "?nummer=123&x=1", adding a second parameter,
    // so anything but digits is refused.
    const struct {
        const char* label;
        const char* settingsEntries;
        const char* number;
        const char* message;
    } cases[] = {
        {"no lookup address", "", "1234567", "The address of the trade register is not set"},
        {"no search page", R"(<data name="kvk_lookup_url" value="http://127.0.0.1:9/?nummer="/>)", "",
         "The address of the trade register is not set"},
        {"letters in the number", R"(<data name="kvk_lookup_url" value="http://127.0.0.1:9/?nummer="/>)",
         "123&x=1", "A trade register number holds digits only"},
    };
    for (const auto& c : cases) {
        // Written before the card is asked, so each case runs with its own settings.
        writeFile(settings, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>") + c.settingsEntries +
                                "</settings>\n");
        vexa::gui::ScriptedDialogSeam seam;
        vexa::gui::ScopedDialogSeam scoped(seam);
        ASSERT_TRUE(view_->newRecord());
        type("kvknummer", c.number);
        card_->zoekKvKnummer("kvknummer");
        ASSERT_EQ(seam.asked().size(), 1u) << c.label;
        EXPECT_EQ(seam.asked()[0].message, c.message) << c.label;
        // Ends the edit, so the next case can begin a new record.
        view_->abort();
    }
    if (before) writeFile(settings, *before);
    else std::filesystem::remove(settings);
}

}  // namespace
}  // namespace tessivo::test

// The card: what it shows and collects through the collection's states,
// its lists of referring records, its pre-store check and its description.
#include "support/card_fixture.h"

#include <wx/notebook.h>
#include <wx/tooltip.h>

#include "vexa/core/errors.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/cards/refereelistview.h"

namespace tessivo::test {
namespace {

// The shared card for these tests. It has no field for the column status, one list of referring
// records, and the field plaats on a page that is not shown. Several tests depend on exactly these
// traits, so a field added for status, for example, would empty the first test of its meaning.
const char* kPersonCard = R"x(<formview size="(600, 400)">
  <statictext label="Achternaam" position="(10, 10)"/>
  <field column="achternaam" type="TextField" position="(120, 10)" size="(200, 21)"/>
  <field column="geboren" type="DateField" position="(120, 40)" size="(200, 21)"/>
  <field column="aantal" type="IntField" position="(120, 70)" size="(80, 21)"/>
  <notebook position="(10, 100)" size="(500, 200)">
    <page label="Positions">
      <refereelist table="Functie" column="id_persoon" position="(0, 0)" size="(480, 150)"/>
    </page>
    <page label="Hidden" visible="False">
      <field column="plaats" type="TextField" position="(10, 10)" size="(200, 21)"/>
    </page>
  </notebook>
</formview>)x";

// The cast is to a reference, so a field that is not text based throws std::bad_cast instead of
// giving a null pointer.
std::string textOf(vexa::gui::FieldCtrl* field) {
    return dynamic_cast<vexa::gui::TextBasedField&>(*field).getText();
}

// The third argument of addPerson is the status, here "oud", which differs from the default
// "actief". That difference shows where the value came from in each state.
TEST_F(CardTest, AColumnWithoutAFieldKeepsItsDefaultOnNewAndItsStoredValueOnEdit) {
    addPerson("Jansen", "Ede", "oud");
    auto& c = card(kPersonCard);
    vexa::model::Collection& persons = *collection("Persoon");
    persons.edit();
    EXPECT_EQ(c.getFieldValues().at("status"), vexa::Value(std::string("oud")));
    EXPECT_EQ(c.getFieldValues().at("achternaam"), vexa::Value(std::string("Jansen")));
    // Ends the edit before a new record is begun, so the values below belong to the new record
    // alone.
    persons.abort();
    persons.newRecord();
    EXPECT_EQ(c.getFieldValues().at("status"), vexa::Value(std::string("actief")));
    // A text field left empty on a new record gives None and not an empty text.
    EXPECT_TRUE(c.getFieldValues().at("achternaam").isNone());
}

TEST_F(CardTest, NewEmptiesTheRefereeListsAndAbortBringsThemBack) {
    const std::int64_t person = addPerson("Jansen");
    addPosition("Directeur", person);
    addPosition("Penningmeester", person);
    auto& c = card(kPersonCard);
    ASSERT_EQ(c.getRefereeLists().size(), 1u);
    // The lists are kept by table and column joined with a dot, the two attributes of the
    // refereelist element.
    vexa::gui::RefereeListView* list = c.getRefereeLists().at("Functie.id_persoon");
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(textOf(c.getField("achternaam")), "Jansen");

    collection("Persoon")->newRecord();
    // The same list object is watched throughout: it goes from 2 rows to 0 on the new record and
    // back to 2 on the abort, without the card being rebuilt.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(textOf(c.getField("achternaam")), "");
    EXPECT_TRUE(c.getField("achternaam")->isEnabled());

    collection("Persoon")->abort();
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(textOf(c.getField("achternaam")), "Jansen");
    // Fields can be typed in while a record is being made and are closed again after the abort.
    EXPECT_FALSE(c.getField("achternaam")->isEnabled());
}

TEST_F(CardTest, AnInvisiblePageHasNoTabButItsFieldsAreFilled) {
    addPerson("Jansen", "Arnhem");
    auto& c = card(kPersonCard);
    auto notebooks = descendants<wxNotebook>(&c);
    ASSERT_EQ(notebooks.size(), 1u);
    // The description has two pages and the notebook shows one tab. The field on the other page is
    // still created and filled, as the next check shows.
    EXPECT_EQ(notebooks[0]->GetPageCount(), 1u);
    EXPECT_EQ(textOf(c.getField("plaats")), "Arnhem");
}

TEST_F(CardTest, ANavigationDuringAnEditLeavesTheTypedText) {
    addPerson("Jansen");
    addPerson("Bakker");
    auto& c = card(kPersonCard);
    vexa::model::Collection& persons = *collection("Persoon");
    persons.edit();
    auto* name = dynamic_cast<vexa::gui::TextBasedField*>(c.getField("achternaam"));
    // ChangeValue sets the text without sending a text event, so the field holds new text that no
    // event handler has been told about.
    name->getTextCtrl()->ChangeValue("Jansen-de Vries");
    // Another workstation's change arrives while the user types.
    persons.onDBChanged(persons.getIdList());
    // Refilling the fields from the record at this point would bring back "Jansen" and lose what
    // was typed.
    EXPECT_EQ(name->getText(), "Jansen-de Vries");
}

TEST_F(CardTest, TooltipsFollowTheSetting) {
    const char* xml = R"x(<formview><field column="achternaam" type="TextField" tooltip="Family name"/></formview>)x";
    // The setting is written before the card is built, and a second card is built after it
    // changes. The test does not claim that an existing card follows the change.
    writeSettings(R"x(<data name="tooltips" value="False"/>)x");
    EXPECT_EQ(card(xml).getField("achternaam")->GetToolTip(), nullptr);
    writeSettings(R"x(<data name="tooltips" value="True"/>)x");
    auto& shown = card(xml, "dialog-temp");
    // Checked first, because the next line reads the text through this pointer.
    ASSERT_NE(shown.getField("achternaam")->GetToolTip(), nullptr);
    EXPECT_EQ(shown.getField("achternaam")->GetToolTip()->GetTip(), "Family name");
}

TEST_F(CardTest, AStoreWithOneInvalidFieldNamesItAndFocusesIt) {
    addPerson("Jansen");
    auto& c = card(kPersonCard);
    collection("Persoon")->edit();
    auto* date = dynamic_cast<vexa::gui::TextBasedField*>(c.getField("geboren"));
    // The form looks like a date, but there is no month 13 and no day 45, so the field holds text
    // without a valid value.
    date->getTextCtrl()->ChangeValue("2008/13/45");
    // A false result holds the store back. The user gets one message, which names geboren and
    // leaves out achternaam, whose value is valid.
    EXPECT_FALSE(c.onPreStore());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Store");
    EXPECT_NE(answers_.asked()[0].message.find(": geboren"), std::string::npos) << answers_.asked()[0].message;
    EXPECT_EQ(answers_.asked()[0].message.find("achternaam"), std::string::npos);
    // The focus may arrive only after pending events are handled, so the test pumps events until
    // it is inside the date field instead of checking once.
    EXPECT_TRUE(pumpUntil([&] { return hasFocusInside(date); }));
}

TEST_F(CardTest, MalformedDescriptionsNameTheElement) {
    // The expected text is a fragment of the message. These cases check that a fault reaches the
    // user through the building of a card, whichever step finds it.
    struct Case {
        const char* xml;
        const char* expected;
    } cases[] = {
        {R"x(<formview><knop label="x"/></formview>)x", "unknown element knop"},
        {R"x(<formview><field type="TextField"/></formview>)x", "column"},
        {R"x(<formview><field column="geen" type="TextField"/></formview>)x", "geen"},
        {R"x(<formview><field column="plaats" type="TextField"/><panel><field column="plaats" type="TextField"/></panel></formview>)x",
         "more than once"},
        {R"x(<formview><button label="Go" onclick="os.system('x')"/></formview>)x", "formview/button"},
        {R"x(<formview><button label="Go" onclick="launchRockets()"/></formview>)x", "unknown operation launchRockets"},
        {R"x(<formview><field column="plaats" type="TextField" position="(1,)"/></formview>)x", "formview/field"},
        {R"x(<formview><refereelist table="Persoon" column="id_persoon"/></formview>)x", "Couldn't find relation"},
        {R"x(<formview><page label="P"/></formview>)x", "notebook"},
        {R"x(<formview><genbutton label="Go" onclick="gotoLink('x')" bezel="thick"/></formview>)x", "formview/genbutton"},
        // What only the table or the toolkit can tell.
        {R"x(<formview><panel backgroundcolor="NO SUCH COLOUR"/></formview>)x",
         "formview/panel: A colour cannot be read: 'NO SUCH COLOUR'"},
        {R"x(<formview><referencefield relation="plaats" column="naam"/></formview>)x",
         "formview/referencefield: plaats is no relation column of table Persoon"},
        {R"x(<formview><refereelist table="Functie" column="id_persoon" conditionlist="[['equals', 'Geen', 'x', 1]]"/></formview>)x",
         "formview/refereelist: unknown table: Geen"},
        {R"x(<formview><refereelist table="Functie" column="id_persoon" conditionlist="[['launch', 'Functie', 'omschrijving', 'x']]"/></formview>)x",
         "formview/refereelist: unknown condition operator: launch"},
        {R"x(<formview><refereelist table="Functie" column="id_persoon" conditionlist="[['equals', 'Functie', 'geen', 'x']]"/></formview>)x",
         "formview/refereelist: table Functie has no column \"geen\""},
    };
    for (const Case& c : cases) {
        // Each case gets its own document, so nothing of one faulty card carries over to the next.
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_string(
            (std::string(R"x(<view formviewclass="vexa.gui.FormViewXml" emailenabled="False"><e/><a/><t/>)x") + c.xml +
             "</view>")
                .c_str()));
        try {
            // Builds a real card in the test window, which brings in the collection's table and
            // the toolkit. An unknown column such as geen, or a colour name that is well formed
            // but does not exist, can be found out here.
            vexa::gui::createCard(window_, collection("Persoon"), vexa::gui::readViewDescription(doc, "table-persoon.xml"));
            ADD_FAILURE() << "built: " << c.xml;
        } catch (const vexa::DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.xml << " -> " << e.what();
            // The message must begin with the name of the description file, so that the file to
            // correct can be found from the message alone.
            EXPECT_EQ(std::string(e.what()).rfind("table-persoon.xml: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

// The two persons differ in both columns, which makes a mix-up visible. Taking plaats from the
// current record would give "Zwolle", and storing that would write Bakker's town into Jansen's
// record.
TEST_F(CardTest, TheValuesToStoreComeFromTheEditedRecordWhenTheCurrentOneMoved) {
    const char* xml = R"x(<formview><field column="achternaam" type="TextField"/></formview>)x";
    const std::int64_t jansen = addPerson("Jansen", "Arnhem");
    const std::int64_t bakker = addPerson("Bakker", "Zwolle");
    auto& c = card(xml);
    vexa::model::Collection& persons = *collection("Persoon");
    // Makes Jansen current before the edit begins, since the edit applies to the current record.
    persons.setCurrentNumberById(jansen);
    persons.edit();
    // A link on another card moves this collection meanwhile.
    persons.setCurrentNumberById(bakker);
    // Asked for after the move, while the edit of Jansen is still open. Both the column with a
    // field and the column without one must still answer for Jansen.
    const vexa::persistence::ValuesMap values = c.getFieldValues();
    EXPECT_EQ(values.at("plaats"), vexa::Value(std::string("Arnhem")));  // no field: the edited record's
    EXPECT_EQ(values.at("achternaam"), vexa::Value(std::string("Jansen")));
    // Closes the edit, so the test does not end with a record still open for editing.
    persons.abort();
}

}  // namespace
}  // namespace tessivo::test

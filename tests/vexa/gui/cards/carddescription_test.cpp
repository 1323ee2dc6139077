// Reading card descriptions into plain values, before any window is made:
// every shipped card reads, and each kind of fault is named with its element.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/gui/cards/carddescription.h"
#include "vexa/gui/tableview/viewdescription.h"

namespace tessivo::test {
namespace {

using vexa::gui::CardDescription;
using vexa::gui::CardElement;
using vexa::gui::CardElementKind;
using vexa::gui::readCardDescription;

// The card description of a view description file's text.
CardDescription readCardOf(const std::string& text, const std::string& table) {
    // Takes the same two steps for each text: XML to view description, then the card part of it to
    // plain values. The view ends with this function, so callers work with the returned card
    // alone.
    auto doc = std::make_shared<pugi::xml_document>();
    // A different exception type from the reader's own, so a slip in a test's XML is not mistaken
    // for the DescriptionError that a test expects.
    if (!doc->load_string(text.c_str())) throw std::runtime_error("not XML: " + text);
    const vexa::gui::ViewDescription view = vexa::gui::readViewDescription(doc, "table-" + table + ".xml");
    return readCardDescription(view.card, table);
}

CardDescription readCard(const std::string& card) {
    // Supplies the view element around the card, so tests write the formview alone. Paths in
    // messages therefore start with view/formview, and the table name gives them the opening "card
    // of Persoon".
    return readCardOf(R"x(<view formviewclass="vexa.gui.FormViewXml" emailenabled="False"><e/><a/><t/>)x" + card +
                          "</view>",
                      "Persoon");
}

// Searches depth first, looking at an element before its children, and gives the first match or
// nullptr. The pointer leads into the vector passed in, so the card must outlive it.
const CardElement* find(const std::vector<CardElement>& elements, CardElementKind kind, const std::string& column) {
    for (const CardElement& e : elements) {
        if (e.kind == kind && e.column == column) return &e;
        if (const CardElement* inner = find(e.children, kind, column)) return inner;
    }
    return nullptr;
}

TEST(CardDescription, EveryShippedCardReads) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSIVO_SOURCE_DIR "/xml")) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix. Other files in the directory are skipped.
        if (name.rfind("table-", 0) != 0 || entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(name);
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        try {
            // Cuts the 6 characters of "table-" and the 4 of ".xml". For table-persoon.xml, 17
            // characters long, that takes 7 characters from position 6: persoon.
            const CardDescription card = readCardOf(text.str(), name.substr(6, name.size() - 10));
            EXPECT_FALSE(card.elements.empty());
        } catch (const std::exception& e) {
            // The exception becomes a failure of this file, named by the trace, and the loop goes
            // on, so one run reports each card that does not read.
            ADD_FAILURE() << e.what();
        }
    }
    // Without this the test would pass on a directory that holds no table descriptions at all.
    EXPECT_GT(files, 0);
}

TEST(CardDescription, ElementsKeepTheirAttributesAndNesting) {
    // The card has four elements at its top level, in this order: notebook, gradient panel,
    // referee list and line. The indexes 0 to 3 below rely on that order.
    const CardDescription card = readCard(R"x(<formview size="(600, 400)">
      <notebook position="(0, 0)" size="(500, 300)">
        <page label="Address" visible="False">
          <field column="plaats" type="TextField" position="(160, 26)" size="(240, 21)" editable="False"
                 style="wxTE_MULTILINE|wxBORDER_SIMPLE" backgroundcolor="#FFFFE0" onleave="gotoLink('x')"/>
          <combobox column="aanhef" userchoicesname="aanhef"/>
        </page>
      </notebook>
      <grpanel colorfrom="#204A87" colorto="light grey" direction="wxSOUTH" name="top">
        <genbmptxtbutton label="Go" image="go" onclick="card.gotoMenu('x', 2)" hover="1" bezel="2" focusind="False"/>
      </grpanel>
      <refereelist table="Functie" column="id_persoon" conditionlist="[['equals', 'Functie', 'actief', True]]"/>
      <hline width="300"/>
    </formview>)x");
    EXPECT_EQ(card.size, std::make_pair(600, 400));
    ASSERT_EQ(card.elements.size(), 4u);
    // Using at makes a missing child throw, where the plain index would read outside the vector.
    const CardElement& page = card.elements[0].children.at(0);
    EXPECT_EQ(page.kind, CardElementKind::Page);
    EXPECT_EQ(page.label, "Address");
    EXPECT_EQ(page.visible, false);
    // The path is built from the element names, starting at the view. It is the same path that
    // fault messages quote.
    EXPECT_EQ(page.path, "view/formview/notebook/page");

    // The field lies two levels down, inside the page of the notebook, so finding it also shows
    // that nesting is kept.
    const CardElement* field = find(card.elements, CardElementKind::Field, "plaats");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->fieldClass, "TextField");
    EXPECT_EQ(field->position, std::make_pair(160, 26));
    EXPECT_EQ(field->size, std::make_pair(240, 21));
    EXPECT_FALSE(field->editable);
    // Styles and colours stay the text that was written. Turning them into toolkit values is left
    // to the step that builds windows.
    EXPECT_EQ(field->style, "wxTE_MULTILINE|wxBORDER_SIMPLE");
    EXPECT_EQ(field->backgroundColour, "#FFFFE0");
    // Stops the test before the next line would read an operation from a call that is not there.
    ASSERT_TRUE(field->onLeave);
    EXPECT_EQ(field->onLeave->operation, "gotoLink");
    const CardElement* combo = find(card.elements, CardElementKind::ComboBox, "aanhef");
    ASSERT_TRUE(combo);
    // A combobox element carries no type attribute, so the reader fills in this field class
    // itself.
    EXPECT_EQ(combo->fieldClass, "ComboField");
    EXPECT_EQ(combo->userChoicesName, "aanhef");

    const CardElement& panel = card.elements[1];
    EXPECT_EQ(panel.name, "top");
    EXPECT_EQ(panel.colourTo, "light grey");
    const CardElement& button = panel.children.at(0);
    EXPECT_EQ(button.image, "go");
    // Truth values are accepted in two spellings here: hover is written as 1 and focusind as
    // False.
    EXPECT_TRUE(button.hover);
    EXPECT_EQ(button.bezel, 2);
    EXPECT_EQ(button.focusIndicator, false);
    ASSERT_TRUE(button.onClick);
    // The part before the dot of card.gotoMenu is kept apart as the target of the call.
    EXPECT_EQ(button.onClick->target, "card");

    const CardElement& list = card.elements[2];
    EXPECT_EQ(list.table, "Functie");
    // The condition list is already split into its parts when the card has been read, unlike the
    // style and colour texts.
    ASSERT_EQ(list.conditions.size(), 1u);
    EXPECT_EQ(list.conditions[0].column, "actief");
    // The width of a horizontal line ends up in the general length.
    EXPECT_EQ(card.elements[3].length, 300);
}

TEST(CardDescription, FaultsAreNamedWithTheirElement) {
    // Each card holds one fault. The whole message is compared: the table, the path to the faulty
    // element and the reason. For a knop inside a panel the path is view/formview/panel/knop, so
    // the element itself is named and not its parent. Quotes inside a quoted value appear with a
    // backslash before them.
    struct Case {
        const char* label;
        const char* card;
        const char* expected;  // the whole message
    } cases[] = {
        {"unknown element", R"x(<formview><panel><knop/></panel></formview>)x",
         "card of Persoon, element view/formview/panel/knop: unknown element knop"},
        {"unknown field class", R"x(<formview><field column="plaats" type="TekstField"/></formview>)x",
         "card of Persoon, element view/formview/field: Unknown field type: TekstField"},
        {"field without column", R"x(<formview><field type="TextField"/></formview>)x",
         "card of Persoon, element view/formview/field: the attribute column is missing"},
        {"field without type", R"x(<formview><field column="plaats"/></formview>)x",
         "card of Persoon, element view/formview/field: the attribute type is missing"},
        {"combobox without list", R"x(<formview><combobox column="plaats"/></formview>)x",
         "card of Persoon, element view/formview/combobox: the attribute userchoicesname is missing"},
        {"column twice",
         R"x(<formview><field column="plaats" type="TextField"/><panel><combobox column="plaats" userchoicesname="p"/></panel></formview>)x",
         "card of Persoon, element view/formview/panel/combobox: hi editor, your xml defined the field 'plaats' more "
         "than once"},
        {"page outside a notebook", R"x(<formview><panel><page label="P"/></panel></formview>)x",
         "card of Persoon, element view/formview/panel/page: a page belongs in a notebook"},
        {"page without label", R"x(<formview><notebook><page/></notebook></formview>)x",
         "card of Persoon, element view/formview/notebook/page: the attribute label is missing"},
        {"card size", R"x(<formview size="(840)"/>)x",
         "card of Persoon, element view/formview: A pair of numbers cannot be read: '(840)'"},
        {"position of letters", R"x(<formview><statictext position="(a, 2)"/></formview>)x",
         "card of Persoon, element view/formview/statictext: A pair of numbers cannot be read: '(a, 2)'"},
        {"line width of letters", R"x(<formview><hline width="wide"/></formview>)x",
         "card of Persoon, element view/formview/hline: a whole number was expected"},
        {"line height too large", R"x(<formview><vline height="99999999999"/></formview>)x",
         "card of Persoon, element view/formview/vline: a whole number was expected"},
        {"negative bezel", R"x(<formview><genbutton label="G" onclick="gotoLink('x')" bezel="-1"/></formview>)x",
         "card of Persoon, element view/formview/genbutton: A width cannot be read: '-1'"},
        {"short hexadecimal colour", R"x(<formview><panel backgroundcolor="#12345"/></formview>)x",
         "card of Persoon, element view/formview/panel: A colour cannot be read: '#12345'"},
        {"colour of signs", R"x(<formview><statictext color="red!"/></formview>)x",
         "card of Persoon, element view/formview/statictext: A colour cannot be read: 'red!'"},
        {"gradient without its end", R"x(<formview><grpanel colorfrom="#000000" direction="wxSOUTH"/></formview>)x",
         "card of Persoon, element view/formview/grpanel: the attribute colorto is missing"},
        {"unknown direction", R"x(<formview><grpanel colorfrom="#000000" colorto="#FFFFFF" direction="north"/></formview>)x",
         "card of Persoon, element view/formview/grpanel: A direction cannot be read: 'north'"},
        {"font of size 0", R"x(<formview><statictext font="(0, wxSWISS, wxNORMAL, wxBOLD, False, '')"/></formview>)x",
         R"x(card of Persoon, element view/formview/statictext: A font cannot be read: '(0, wxSWISS, wxNORMAL, wxBOLD, False, \'\')')x"},
        {"window style as code", R"x(<formview><panel style="wxTAB_TRAVERSAL|system('x')"/></formview>)x",
         R"x(card of Persoon, element view/formview/panel: A window style cannot be read: 'wxTAB_TRAVERSAL|system(\'x\')')x"},
        {"editable as a word", R"x(<formview><field column="plaats" type="TextField" editable="yes"/></formview>)x",
         "card of Persoon, element view/formview/field: A truth value cannot be read: 'yes'"},
        {"condition list of one part",
         R"x(<formview><refereelist table="Functie" column="id_persoon" conditionlist="[['equals']]"/></formview>)x",
         R"x(card of Persoon, element view/formview/refereelist: A condition list cannot be read: '[[\'equals\']]')x"},
        {"referee list without column", R"x(<formview><refereelist table="Functie"/></formview>)x",
         "card of Persoon, element view/formview/refereelist: the attribute column is missing"},
        {"reference field without relation", R"x(<formview><referencefield column="naam"/></formview>)x",
         "card of Persoon, element view/formview/referencefield: the attribute relation is missing"},
        {"browser panel without name", R"x(<formview><iepanel website="about:blank"/></formview>)x",
         "card of Persoon, element view/formview/iepanel: the attribute name is missing"},
    };
    // Some values fail on their range and not on their form: 99999999999 is above 2147483647, the
    // largest 32-bit whole number, a bezel may not be negative, and a font needs a size above 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            readCard(c.card);
            // Reached only when the faulty card was read without complaint. The failure is not
            // fatal, so the remaining cases still run.
            ADD_FAILURE() << "read: " << c.card;
        } catch (const vexa::DescriptionError& e) {
            // Only DescriptionError is caught. Any other exception leaves the loop and fails the
            // test as a whole.
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// Thousands of nested panels once exhausted the stack; the reader stops at
// the first element too deep.
TEST(CardDescription, NestingIsLimited) {
    // Builds panels one inside the other: for 2 levels the formview holds a panel that holds a
    // panel. The formview itself is not counted in the levels.
    auto nested = [](int levels) {
        std::string card = "<formview>";
        for (int i = 0; i < levels; ++i) card += "<panel>";
        for (int i = 0; i < levels; ++i) card += "</panel>";
        return card + "</formview>";
    };
    // The limit itself is still allowed; the first level beyond it is refused.
    EXPECT_NO_THROW(readCard(nested(vexa::gui::kMaxCardDepth)));
    try {
        readCard(nested(30000));
        FAIL() << "read";
    } catch (const vexa::DescriptionError& e) {
        std::string path = "view/formview";
        // Runs up to and including the limit, which gives one panel more than is allowed. With the
        // 32 of the message that makes 33, the first one too deep, and not the 30000 of the card.
        for (int i = 0; i <= vexa::gui::kMaxCardDepth; ++i) path += "/panel";
        EXPECT_EQ(std::string(e.what()),
                  "card of Persoon, element " + path + ": the elements are nested more than 32 levels deep");
    }
}

// A constant name or a list of thousands of characters once exhausted the
// stack of the matcher that read it.
TEST(CardDescription, LongValuesAreReadWithoutExhaustingTheStack) {
    // A constant name of 100002 characters. It is placed where a position needs a number and where
    // a font needs its family, so both readers have to walk through it before refusing it.
    const std::string name = "wx" + std::string(100000, 'A');
    EXPECT_THROW(readCard(R"x(<formview><panel position="()x" + name + R"x(, 1)"/></formview>)x"),
                 vexa::DescriptionError);
    EXPECT_THROW(readCard(R"x(<formview><statictext font="(10, )x" + name + R"x(, wxNORMAL, wxBOLD, False, '')"/></formview>)x"),
                 vexa::DescriptionError);
    // The brackets are balanced, so counting them finds no fault. The list is refused for its
    // depth or its contents, and the refusal must arrive as an ordinary exception.
    EXPECT_THROW(readCard(R"x(<formview><refereelist table="Functie" column="id_persoon" conditionlist=")x" +
                          std::string(100000, '[') + std::string(100000, ']') + R"x("/></formview>)x"),
                 vexa::DescriptionError);
}

TEST(CardDescription, ACallTextThatIsNoCallIsNamedWithItsElement) {
    try {
        readCard(R"x(<formview><panel><button label="Go" onclick="os.system('x')"/></panel></formview>)x");
        FAIL() << "read";
    } catch (const vexa::DescriptionError& e) {
        // Compares just the start of the message, up to the colon after the element's path. The
        // wording that follows may change without breaking this test.
        EXPECT_EQ(std::string(e.what()).rfind("card of Persoon, element view/formview/panel/button: ", 0), 0u)
            << e.what();
    }
}

}  // namespace
}  // namespace tessivo::test

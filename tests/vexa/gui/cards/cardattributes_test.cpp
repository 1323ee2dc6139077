// The written forms of card description attributes.
#include <gtest/gtest.h>

#include <wx/settings.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/gui/cards/cardattributes.h"

namespace {

using namespace vexa::gui;

// Blanks around the brackets and the numbers are accepted. A colour has three written forms:
// hexadecimal, where #FF8000 gives 255, 128 and 0, a colour name, and the name of a system colour
// constant.
TEST(CardAttributes, PairsColoursAndTruths) {
    EXPECT_EQ(parsePosition("(10, 20)"), wxPoint(10, 20));
    EXPECT_EQ(parseSize(" ( 300,21 ) "), wxSize(300, 21));
    EXPECT_EQ(parseColour("#FF8000"), wxColour(255, 128, 0));
    EXPECT_EQ(parseColour("RED"), *wxRED);
    EXPECT_EQ(parseColour("wxSYS_COLOUR_WINDOW"), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    EXPECT_TRUE(parseTruth("True"));
    EXPECT_FALSE(parseTruth("False"));
}

TEST(CardAttributes, FontsStylesAndDirections) {
    // The six parts are point size, family, style, weight, underlining and face name. The family
    // and the face are not compared.
    wxFont font = parseFont("(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, True, 'Sans')");
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(font.GetUnderlined());
    // Constants joined by a bar are combined into one number, with blanks around the bar allowed.
    // A plain number such as 4 is taken as the style itself.
    EXPECT_EQ(parseWindowStyle("wxTE_MULTILINE | wxBORDER_SIMPLE"), long(wxTE_MULTILINE | wxBORDER_SIMPLE));
    EXPECT_EQ(parseWindowStyle("4"), 4);
    EXPECT_EQ(parseDirection("wxSOUTH"), wxSOUTH);
}

TEST(CardAttributes, ConditionLists) {
    // Each condition has four parts: operator, table, column and value. An unquoted True becomes a
    // truth value and not the text "True", and an empty list is valid.
    auto conditions = parseConditionList("[['equals', 'Functie', 'actief', True], ['isEmpty', 'Functie', 'email', '']]");
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].operatorName, "equals");
    EXPECT_EQ(conditions[0].table, "Functie");
    EXPECT_EQ(conditions[0].column, "actief");
    EXPECT_TRUE(conditions[0].value.isTruth());
    EXPECT_TRUE(parseConditionList("[]").empty());
}

TEST(CardAttributes, UnreadableValuesAreDescriptionErrors) {
    // The pairs fail for different reasons: no brackets, a third number, and a letter where a
    // number belongs.
    EXPECT_THROW(parsePosition("10, 20"), vexa::DescriptionError);
    EXPECT_THROW(parsePosition("(10, 20, 30)"), vexa::DescriptionError);
    EXPECT_THROW(parsePosition("(a, 20)"), vexa::DescriptionError);
    // Five hexadecimal digits do not make a colour, and truth values are case-sensitive, so "true"
    // is refused although "True" reads.
    EXPECT_THROW(parseColour("#12345"), vexa::DescriptionError);
    EXPECT_THROW(parseColour("no such colour"), vexa::DescriptionError);
    EXPECT_THROW(parseTruth("true"), vexa::DescriptionError);
    EXPECT_THROW(parseFont("(12, wxFONTFAMILY_SWISS)"), vexa::DescriptionError);
    EXPECT_THROW(parseFont("(12, wxNO_SUCH_FAMILY, wxNORMAL, wxBOLD, False, '')"), vexa::DescriptionError);
    // A call among the constants is refused as unreadable, and so is an empty style, which is not
    // taken as 0.
    EXPECT_THROW(parseWindowStyle("wxTE_MULTILINE|system('x')"), vexa::DescriptionError);
    EXPECT_THROW(parseWindowStyle(""), vexa::DescriptionError);
    EXPECT_THROW(parseDirection("north"), vexa::DescriptionError);
    EXPECT_THROW(parseConditionList("[['equals', 'Functie']]"), vexa::DescriptionError);
    EXPECT_THROW(parseConditionList("equals"), vexa::DescriptionError);
}

// The reader checks names without the toolkit: each name it lets through
// must have its toolkit value here, or a card that read well fails to build.
TEST(CardAttributes, EveryNameTheReaderAcceptsHasItsValue) {
    // The name is added to the message because the loop would otherwise not tell which one failed.
    for (const std::string& name : windowStyleNames()) EXPECT_NO_THROW(parseWindowStyle(name)) << name;
    for (const std::string& name : systemColourNames()) EXPECT_TRUE(parseColour(name).IsOk()) << name;
    for (const std::string& name : directionNames()) EXPECT_NO_THROW(parseDirection(name)) << name;
    // The other font parts stay fixed at names that read, so a failure points at the name being
    // tried. The style and weight loops work the same way.
    for (const std::string& name : fontFamilyNames())
        EXPECT_NO_THROW(parseFont("(10, " + name + ", wxNORMAL, wxBOLD, False, '')")) << name;
    for (const std::string& name : fontStyleNames())
        EXPECT_NO_THROW(parseFont("(10, wxSWISS, " + name + ", wxBOLD, False, '')")) << name;
    for (const std::string& name : fontWeightNames())
        EXPECT_NO_THROW(parseFont("(10, wxSWISS, wxNORMAL, " + name + ", False, '')")) << name;
    // A colour name may contain a blank.
    EXPECT_EQ(parseColour("light grey"), wxColour(192, 192, 192));
}

}  // namespace

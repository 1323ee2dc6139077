// The attribute values of card descriptions, read without the toolkit:
// pairs of numbers, widths, truth values, condition lists, and the checks
// of the texts that only the toolkit turns into colours, fonts, window
// styles and directions (cardattributes.h does that, after the same
// checks). Every value is read from a fixed vocabulary; nothing is
// evaluated. A value that cannot be read is a DescriptionError naming the
// attribute's text.
//
//     position="(10, 20)"  size="(300, 21)"  width="2"  editable="False"
//     backgroundcolor="#FFFFE0" | "light grey" | "wxSYS_COLOUR_BTNFACE"
//     font="(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, False, 'Sans')"
//     style="wxTE_MULTILINE|wxBORDER_SIMPLE"
//     direction="wxSOUTH"
//     conditionlist="[['equals', 'Functie', 'actief', True]]"
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vexa/gui/tableview/calltext.h"

namespace vexa::gui {

// "(a, b)": two whole numbers.
std::pair<int, int> parseIntPair(const std::string& text);

// A whole number of 0 or more ("2"), such as a width in pixels.
int parseWidth(const std::string& text);

// "True" or "False".
bool parseTruth(const std::string& text);

// One condition of a referee list: operator name, table, column, value.
struct ConditionDescription {
    std::string operatorName;
    std::string table;
    std::string column;
    CallArgument value;
};
// A list of four-element lists.
std::vector<ConditionDescription> parseConditionList(const std::string& text);

// The parts of a font text: point size (1 to 400), family, style and weight
// (each a constant name of its list below, or a number), underlining and
// face name.
struct FontText {
    int points = 0;
    CallArgument family, style, weight;
    bool underlined = false;
    std::string face;
};
FontText readFont(const std::string& text);

// Checks a colour text: "#RRGGBB", a system colour name, or a colour name
// (letters and blanks; whether the toolkit knows it is found out when the
// card is built).
void checkColour(const std::string& text);
// Checks window style constant names joined by "|" (or numbers).
void checkWindowStyle(const std::string& text);
// Checks a direction name.
void checkDirection(const std::string& text);

// The constant names the checks above accept, each list in the order of
// the toolkit's documentation.
const std::vector<std::string>& windowStyleNames();
const std::vector<std::string>& systemColourNames();
const std::vector<std::string>& fontFamilyNames();
const std::vector<std::string>& fontStyleNames();
const std::vector<std::string>& fontWeightNames();
const std::vector<std::string>& directionNames();

// Throws the DescriptionError "<what> cannot be read: '<text>'".
[[noreturn]] void unreadableValue(const std::string& what, const std::string& text);

}  // namespace vexa::gui

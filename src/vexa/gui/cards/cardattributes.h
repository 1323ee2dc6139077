// How the card descriptions write positions, sizes, colours, fonts, window
// styles, gradient directions and condition lists. Every value is read from
// a fixed vocabulary (the toolkit's constant names written out, numbers,
// colour names); nothing is evaluated. A value that cannot be read is a
// DescriptionError naming the attribute's text.
//
//     position="(10, 20)"  size="(300, 21)"
//     backgroundcolor="#FFFFE0" | "light grey" | "wxSYS_COLOUR_BTNFACE"
//     font="(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, False, 'Sans')"
//     style="wxTE_MULTILINE|wxBORDER_SIMPLE"
//     direction="wxSOUTH"
//     conditionlist="[['equals', 'Functie', 'actief', True]]"
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "vexa/gui/tableview/calltext.h"

namespace vexa::gui {

// "(a, b)": two whole numbers.
std::pair<int, int> parseIntPair(const std::string& text);
wxPoint parsePosition(const std::string& text);
wxSize parseSize(const std::string& text);

// A whole number of 0 or more ("2"), such as a width in pixels.
int parseWidth(const std::string& text);

// "True" or "False".
bool parseTruth(const std::string& text);

// "#RRGGBB", a colour name of the toolkit's colour database, or a system
// colour constant ("wxSYS_COLOUR_WINDOW").
wxColour parseColour(const std::string& text);

// Six values: point size, family, style, weight (constant names or
// numbers), underlined, face name.
wxFont parseFont(const std::string& text);

// Window style constants joined by "|" (or a number).
long parseWindowStyle(const std::string& text);

// wxNORTH, wxSOUTH, wxEAST or wxWEST.
wxDirection parseDirection(const std::string& text);

// One condition of a referee list: operator name, table, column, value.
struct ConditionDescription {
    std::string operatorName;
    std::string table;
    std::string column;
    CallArgument value;
};
// A list of four-element lists.
std::vector<ConditionDescription> parseConditionList(const std::string& text);

}  // namespace vexa::gui

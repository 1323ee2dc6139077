// The toolkit's values of card description attributes: positions, sizes,
// colours, fonts, window styles and gradient directions. Each text is first
// checked by the toolkit-free reading of cardvalues.h, so a value that
// cannot be read is the same DescriptionError there and here.
#pragma once

#include <string>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "vexa/gui/cards/cardvalues.h"

namespace vexa::gui {

wxPoint parsePosition(const std::string& text);
wxSize parseSize(const std::string& text);

// "#RRGGBB", a colour name of the toolkit's colour database, or a system
// colour constant ("wxSYS_COLOUR_WINDOW").
wxColour parseColour(const std::string& text);

// Six values: point size, family, style, weight (constant names or
// numbers), underlined, face name.
wxFont parseFont(const std::string& text);

// Window style constants joined by "|" (or a number).
long parseWindowStyle(const std::string& text);

// wxNORTH, wxSOUTH, wxEAST or wxWEST (or wxUP, wxDOWN, wxLEFT, wxRIGHT).
wxDirection parseDirection(const std::string& text);

}  // namespace vexa::gui

/*
 * Turns the attribute texts of a card into toolkit values. Colour, style and direction texts first
 * pass a check function and are then looked up by constant name in static tables; pairs and fonts
 * are taken apart by parseIntPair and readFont and only converted here. A colour, font constant or
 * direction that no table or database knows goes to unreadableValue together with the whole
 * attribute text. The functions keep no state apart from the tables, so they can be called in any
 * order.
 */
#include "vexa/gui/cards/cardattributes.h"

#include <charconv>
#include <map>

#include <wx/settings.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The values of the names of cardvalues.h's lists; cardattributes_test
// checks that every listed name is here.
const std::map<std::string, long>& styleValues() {
    // Both spellings of a border style stand here, since a lookup goes by exact name. A name that
    // checkWindowStyle accepts must also be listed, or parseWindowStyle would add no bits for it
    // instead of reporting an error.
    static const std::map<std::string, long> names = {
        {"wxBORDER_NONE", wxBORDER_NONE},     {"wxNO_BORDER", wxNO_BORDER},
        {"wxBORDER_SIMPLE", wxBORDER_SIMPLE}, {"wxSIMPLE_BORDER", wxSIMPLE_BORDER},
        {"wxBORDER_SUNKEN", wxBORDER_SUNKEN}, {"wxSUNKEN_BORDER", wxSUNKEN_BORDER},
        {"wxBORDER_RAISED", wxBORDER_RAISED}, {"wxRAISED_BORDER", wxRAISED_BORDER},
        {"wxBORDER_STATIC", wxBORDER_STATIC}, {"wxSTATIC_BORDER", wxSTATIC_BORDER},
        {"wxBORDER_THEME", wxBORDER_THEME},   {"wxTAB_TRAVERSAL", wxTAB_TRAVERSAL},
        {"wxTE_MULTILINE", wxTE_MULTILINE},   {"wxTE_READONLY", wxTE_READONLY},
        {"wxTE_RIGHT", wxTE_RIGHT},           {"wxTE_CENTRE", wxTE_CENTRE},
        {"wxTE_LEFT", wxTE_LEFT},             {"wxTE_PASSWORD", wxTE_PASSWORD},
        {"wxTE_RICH2", wxTE_RICH2},           {"wxTE_PROCESS_ENTER", wxTE_PROCESS_ENTER},
        {"wxTE_PROCESS_TAB", wxTE_PROCESS_TAB}, {"wxTE_NO_VSCROLL", wxTE_NO_VSCROLL},
        {"wxTE_DONTWRAP", wxTE_DONTWRAP},     {"wxHSCROLL", wxHSCROLL},
        {"wxVSCROLL", wxVSCROLL},             {"wxCLIP_CHILDREN", wxCLIP_CHILDREN},
    };
    return names;
}

const std::map<std::string, long>& systemColourValues() {
    // A static local gives every caller the same map. parseColour depends on that, because it
    // compares an iterator from one call with end() from another.
    static const std::map<std::string, long> names = {
        {"wxSYS_COLOUR_WINDOW", wxSYS_COLOUR_WINDOW},
        {"wxSYS_COLOUR_WINDOWTEXT", wxSYS_COLOUR_WINDOWTEXT},
        {"wxSYS_COLOUR_BTNFACE", wxSYS_COLOUR_BTNFACE},
        {"wxSYS_COLOUR_BTNTEXT", wxSYS_COLOUR_BTNTEXT},
        {"wxSYS_COLOUR_3DFACE", wxSYS_COLOUR_3DFACE},
        {"wxSYS_COLOUR_HIGHLIGHT", wxSYS_COLOUR_HIGHLIGHT},
        {"wxSYS_COLOUR_HIGHLIGHTTEXT", wxSYS_COLOUR_HIGHLIGHTTEXT},
        {"wxSYS_COLOUR_GRAYTEXT", wxSYS_COLOUR_GRAYTEXT},
        {"wxSYS_COLOUR_INFOBK", wxSYS_COLOUR_INFOBK},
        {"wxSYS_COLOUR_INFOTEXT", wxSYS_COLOUR_INFOTEXT},
        {"wxSYS_COLOUR_ACTIVECAPTION", wxSYS_COLOUR_ACTIVECAPTION},
        {"wxSYS_COLOUR_APPWORKSPACE", wxSYS_COLOUR_APPWORKSPACE},
    };
    return names;
}

const std::map<std::string, long>& fontFamilyValues() {
    // The short names are further keys for the same families: "wxSWISS" and "wxFONTFAMILY_SWISS"
    // both give wxFONTFAMILY_SWISS.
    static const std::map<std::string, long> names = {
        {"wxFONTFAMILY_DEFAULT", wxFONTFAMILY_DEFAULT}, {"wxFONTFAMILY_DECORATIVE", wxFONTFAMILY_DECORATIVE},
        {"wxFONTFAMILY_ROMAN", wxFONTFAMILY_ROMAN},     {"wxFONTFAMILY_SCRIPT", wxFONTFAMILY_SCRIPT},
        {"wxFONTFAMILY_SWISS", wxFONTFAMILY_SWISS},     {"wxFONTFAMILY_MODERN", wxFONTFAMILY_MODERN},
        {"wxFONTFAMILY_TELETYPE", wxFONTFAMILY_TELETYPE}, {"wxDEFAULT", wxFONTFAMILY_DEFAULT},
        {"wxSWISS", wxFONTFAMILY_SWISS},                {"wxROMAN", wxFONTFAMILY_ROMAN},
        {"wxMODERN", wxFONTFAMILY_MODERN},
    };
    return names;
}

const std::map<std::string, long>& fontStyleValues() {
    static const std::map<std::string, long> names = {
        {"wxFONTSTYLE_NORMAL", wxFONTSTYLE_NORMAL}, {"wxFONTSTYLE_ITALIC", wxFONTSTYLE_ITALIC},
        {"wxFONTSTYLE_SLANT", wxFONTSTYLE_SLANT},   {"wxNORMAL", wxFONTSTYLE_NORMAL},
        {"wxITALIC", wxFONTSTYLE_ITALIC},           {"wxSLANT", wxFONTSTYLE_SLANT},
    };
    return names;
}

// Family, style and weight have separate tables, so a name counts only in its own place: "wxBOLD"
// is found as a weight but not as a style.
const std::map<std::string, long>& fontWeightValues() {
    static const std::map<std::string, long> names = {
        {"wxFONTWEIGHT_NORMAL", wxFONTWEIGHT_NORMAL}, {"wxFONTWEIGHT_LIGHT", wxFONTWEIGHT_LIGHT},
        {"wxFONTWEIGHT_BOLD", wxFONTWEIGHT_BOLD},     {"wxBOLD", wxFONTWEIGHT_BOLD},
        {"wxLIGHT", wxFONTWEIGHT_LIGHT},
    };
    return names;
}

// Resolves one font constant. An integer is taken as it stands, without a look at the table; a
// text must be a key of `values`; an argument of another type counts as not found.
long valueOf(const std::map<std::string, long>& values, const CallArgument& a, const std::string& what,
             const std::string& text) {
    if (a.isInteger()) return static_cast<long>(std::get<std::int64_t>(a.value));
    auto found = a.isText() ? values.find(std::get<std::string>(a.value)) : values.end();
    // unreadableValue must not return, as the next line would otherwise dereference end().
    if (found == values.end()) unreadableValue(what, text);
    return found->second;
}

}  // namespace

// No range test is made here or in parseSize: the pair that parseIntPair accepts goes to the
// toolkit unchanged.
wxPoint parsePosition(const std::string& text) {
    auto [x, y] = parseIntPair(text);
    return {x, y};
}

wxSize parseSize(const std::string& text) {
    auto [w, h] = parseIntPair(text);
    return {w, h};
}

wxColour parseColour(const std::string& text) {
    checkColour(text);
    const std::string t = trim(text);
    if (t[0] == '#') return wxColour(toWx(t));
    // A system colour constant is only an index; GetColour turns it into the colour of the current
    // desktop theme, so the same text can give different colours on two machines.
    auto system = systemColourValues().find(t);
    if (system != systemColourValues().end())
        return wxSystemSettings::GetColour(static_cast<wxSystemColour>(system->second));
    // Find gives an invalid colour for a name it does not know, hence the IsOk test before the
    // colour is returned.
    const wxColour named = wxTheColourDatabase->Find(toWx(t));
    if (!named.IsOk()) unreadableValue(_I("A colour"), text);
    return named;
}

wxFont parseFont(const std::string& text) {
    const std::string what = _I("A font");
    const FontText font = readFont(text);
    wxFontInfo info(font.points);
    info.Family(static_cast<wxFontFamily>(valueOf(fontFamilyValues(), font.family, what, text)));
    info.Style(static_cast<wxFontStyle>(valueOf(fontStyleValues(), font.style, what, text)));
    info.Weight(static_cast<int>(valueOf(fontWeightValues(), font.weight, what, text)));
    info.Underlined(font.underlined);
    // Without a face name the toolkit picks a font from the family alone.
    if (!font.face.empty()) info.FaceName(toWx(font.face));
    return wxFont(info);
}

long parseWindowStyle(const std::string& text) {
    checkWindowStyle(text);
    long style = 0;
    std::string rest = text;
    while (true) {
        const auto bar = rest.find('|');
        // When no bar is left, find gives npos and substr(0, npos) takes the whole remainder.
        // "wxTE_READONLY | wxHSCROLL" is thus read in two rounds, and trim removes the blanks
        // around the bar, which would spoil the exact lookup.
        const std::string part = trim(rest.substr(0, bar));
        auto found = styleValues().find(part);
        // Must start at 0 for each part, since std::from_chars leaves it untouched when it reads
        // no number.
        long value = 0;
        if (found != styleValues().end()) value = found->second;
        else std::from_chars(part.data(), part.data() + part.size(), value);
        style |= value;
        if (bar == std::string::npos) return style;
        rest = rest.substr(bar + 1);
    }
}

wxDirection parseDirection(const std::string& text) {
    // The toolkit gives wxUP and wxNORTH the same value, and likewise the other three pairs, so
    // callers cannot tell which name was used.
    static const std::map<std::string, wxDirection> values = {
        {"wxNORTH", wxNORTH}, {"wxSOUTH", wxSOUTH}, {"wxEAST", wxEAST}, {"wxWEST", wxWEST},
        {"wxUP", wxUP},       {"wxDOWN", wxDOWN},   {"wxLEFT", wxLEFT}, {"wxRIGHT", wxRIGHT},
    };
    checkDirection(text);
    auto found = values.find(trim(text));
    if (found == values.end()) unreadableValue(_I("A direction"), text);
    return found->second;
}

}  // namespace vexa::gui

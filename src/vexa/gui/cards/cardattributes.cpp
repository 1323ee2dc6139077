#include "vexa/gui/cards/cardattributes.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <regex>

#include <wx/settings.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

[[noreturn]] void unreadable(const std::string& what, const std::string& text) {
    throw DescriptionError(format(_I("%s cannot be read: %r"), what, text));
}

// Reads "(a, b, ...)" as call arguments, with bare constant names allowed
// as texts.
CallArgumentList tuple(const std::string& what, const std::string& text) {
    std::string t = trim(text);
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') unreadable(what, text);
    // Constant names are written bare: quote them for the strict reader.
    static const std::regex bare(R"(\b(wx[A-Z_0-9]+)\b)");
    const std::string quoted = std::regex_replace(t.substr(1, t.size() - 2), bare, "\"$1\"");
    try {
        return parseCallText("values(" + quoted + ")").arguments;
    } catch (const DescriptionError&) {
        unreadable(what, text);
    }
}

int asInt(const CallArgument& a, const std::string& what, const std::string& text) {
    if (!a.isInteger()) unreadable(what, text);
    return static_cast<int>(std::get<std::int64_t>(a.value));
}

template <class Map>
long lookup(const Map& names, const CallArgument& a, const std::string& what, const std::string& text) {
    if (a.isInteger()) return static_cast<long>(std::get<std::int64_t>(a.value));
    if (!a.isText()) unreadable(what, text);
    auto found = names.find(std::get<std::string>(a.value));
    if (found == names.end()) unreadable(what, text);
    return found->second;
}

const std::map<std::string, long>& styleNames() {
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

const std::map<std::string, long>& systemColourNames() {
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

}  // namespace

std::pair<int, int> parseIntPair(const std::string& text) {
    CallArgumentList values = tuple(_I("A pair of numbers"), text);
    if (values.size() != 2) unreadable(_I("A pair of numbers"), text);
    return {asInt(values[0], _I("A pair of numbers"), text), asInt(values[1], _I("A pair of numbers"), text)};
}

wxPoint parsePosition(const std::string& text) {
    auto [x, y] = parseIntPair(text);
    return {x, y};
}

wxSize parseSize(const std::string& text) {
    auto [w, h] = parseIntPair(text);
    return {w, h};
}

int parseWidth(const std::string& text) {
    const bool digits = !text.empty() && text.size() <= 6 &&
                        std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (!digits) unreadable(_I("A width"), text);
    return std::stoi(text);
}

bool parseTruth(const std::string& text) {
    if (text == "True") return true;
    if (text == "False") return false;
    unreadable(_I("A truth value"), text);
}

wxColour parseColour(const std::string& text) {
    const std::string t = trim(text);
    if (!t.empty() && t[0] == '#') {
        static const std::regex hex("#[0-9A-Fa-f]{6}");
        if (!std::regex_match(t, hex)) unreadable(_I("A colour"), text);
        return wxColour(toWx(t));
    }
    auto system = systemColourNames().find(t);
    if (system != systemColourNames().end())
        return wxSystemSettings::GetColour(static_cast<wxSystemColour>(system->second));
    const wxColour named = wxTheColourDatabase->Find(toWx(t));
    if (!named.IsOk()) unreadable(_I("A colour"), text);
    return named;
}

wxFont parseFont(const std::string& text) {
    static const std::map<std::string, long> families = {
        {"wxFONTFAMILY_DEFAULT", wxFONTFAMILY_DEFAULT}, {"wxFONTFAMILY_DECORATIVE", wxFONTFAMILY_DECORATIVE},
        {"wxFONTFAMILY_ROMAN", wxFONTFAMILY_ROMAN},     {"wxFONTFAMILY_SCRIPT", wxFONTFAMILY_SCRIPT},
        {"wxFONTFAMILY_SWISS", wxFONTFAMILY_SWISS},     {"wxFONTFAMILY_MODERN", wxFONTFAMILY_MODERN},
        {"wxFONTFAMILY_TELETYPE", wxFONTFAMILY_TELETYPE}, {"wxDEFAULT", wxFONTFAMILY_DEFAULT},
        {"wxSWISS", wxFONTFAMILY_SWISS},                {"wxROMAN", wxFONTFAMILY_ROMAN},
        {"wxMODERN", wxFONTFAMILY_MODERN},
    };
    static const std::map<std::string, long> styles = {
        {"wxFONTSTYLE_NORMAL", wxFONTSTYLE_NORMAL}, {"wxFONTSTYLE_ITALIC", wxFONTSTYLE_ITALIC},
        {"wxFONTSTYLE_SLANT", wxFONTSTYLE_SLANT},   {"wxNORMAL", wxFONTSTYLE_NORMAL},
        {"wxITALIC", wxFONTSTYLE_ITALIC},           {"wxSLANT", wxFONTSTYLE_SLANT},
    };
    static const std::map<std::string, long> weights = {
        {"wxFONTWEIGHT_NORMAL", wxFONTWEIGHT_NORMAL}, {"wxFONTWEIGHT_LIGHT", wxFONTWEIGHT_LIGHT},
        {"wxFONTWEIGHT_BOLD", wxFONTWEIGHT_BOLD},     {"wxBOLD", wxFONTWEIGHT_BOLD},
        {"wxLIGHT", wxFONTWEIGHT_LIGHT},
    };
    const std::string what = _I("A font");
    CallArgumentList v = tuple(what, text);
    if (v.size() != 6 || !v[4].isTruth() || !v[5].isText()) unreadable(what, text);
    const int points = asInt(v[0], what, text);
    if (points <= 0 || points > 400) unreadable(what, text);
    wxFontInfo info(points);
    info.Family(static_cast<wxFontFamily>(lookup(families, v[1], what, text)));
    info.Style(static_cast<wxFontStyle>(lookup(styles, v[2], what, text)));
    info.Weight(static_cast<int>(lookup(weights, v[3], what, text)));
    info.Underlined(std::get<bool>(v[4].value));
    if (!std::get<std::string>(v[5].value).empty()) info.FaceName(toWx(std::get<std::string>(v[5].value)));
    return wxFont(info);
}

long parseWindowStyle(const std::string& text) {
    long style = 0;
    std::string rest = text;
    while (true) {
        const auto bar = rest.find('|');
        const std::string part = trim(rest.substr(0, bar));
        long value = 0;
        auto found = styleNames().find(part);
        if (found != styleNames().end()) {
            value = found->second;
        } else {
            auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
            if (part.empty() || error != std::errc() || end != part.data() + part.size())
                unreadable(_I("A window style"), text);
        }
        style |= value;
        if (bar == std::string::npos) return style;
        rest = rest.substr(bar + 1);
    }
}

wxDirection parseDirection(const std::string& text) {
    static const std::map<std::string, wxDirection> names = {
        {"wxNORTH", wxNORTH}, {"wxSOUTH", wxSOUTH}, {"wxEAST", wxEAST}, {"wxWEST", wxWEST},
        {"wxUP", wxUP},       {"wxDOWN", wxDOWN},   {"wxLEFT", wxLEFT}, {"wxRIGHT", wxRIGHT},
    };
    auto found = names.find(trim(text));
    if (found == names.end()) unreadable(_I("A direction"), text);
    return found->second;
}

std::vector<ConditionDescription> parseConditionList(const std::string& text) {
    const std::string what = _I("A condition list");
    CallArgumentList outer;
    try {
        outer = parseCallText("conditions(" + text + ")").arguments;
    } catch (const DescriptionError&) {
        unreadable(what, text);
    }
    if (outer.size() != 1 || !outer[0].isList()) unreadable(what, text);
    std::vector<ConditionDescription> conditions;
    for (const CallArgument& item : std::get<CallArgumentList>(outer[0].value)) {
        if (!item.isList()) unreadable(what, text);
        const auto& parts = std::get<CallArgumentList>(item.value);
        if (parts.size() != 4 || !parts[0].isText() || !parts[1].isText() || !parts[2].isText())
            unreadable(what, text);
        conditions.push_back({std::get<std::string>(parts[0].value), std::get<std::string>(parts[1].value),
                              std::get<std::string>(parts[2].value), parts[3]});
    }
    return conditions;
}

}  // namespace vexa::gui

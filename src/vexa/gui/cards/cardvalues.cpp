/*
 * Reads or checks the attribute texts of card descriptions. Bracketed texts are wrapped as the
 * arguments of a made-up call, parsed by parseCallText and then tested for count and kind, while
 * flat texts such as widths, colours and styles are scanned directly. Rejections go through
 * unreadableValue with the caller's unchanged text, so the message shows what the description
 * really contains. The accepted constant names live in function-local statics that are built on
 * first use and shared by reference.
 */
#include "vexa/gui/cards/cardvalues.h"

#include <algorithm>
#include <charconv>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Puts double quotes around every whole word "wx" followed by capitals,
// digits and underscores. A scan, not a regular expression: the standard
// library's matcher recurses once per character and a long word would
// exhaust the stack.
std::string quoteConstantNames(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // The character before must not be a word character, so the "wx" inside "mywxRED" is left
        // alone. At the end of the text compare looks only at what is left, so a lone last "w" is
        // simply unequal.
        if ((i == 0 || !isWordChar(text[i - 1])) && text.compare(i, 2, "wx") == 0) {
            std::size_t end = i + 2;
            while (end < text.size() && ((text[end] >= 'A' && text[end] <= 'Z') ||
                                         (text[end] >= '0' && text[end] <= '9') || text[end] == '_'))
                ++end;
            // A bare "wx" has nothing after it and stays unquoted. So does "wxRed": the scan stops
            // at "e", which is a word character, so the capitals were not the whole word.
            if (end > i + 2 && (end == text.size() || !isWordChar(text[end]))) {
                out += '"';
                out.append(text, i, end - i);
                out += '"';
                i = end;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Reads "(a, b, ...)" as call arguments, with bare constant names allowed
// as texts.
CallArgumentList tuple(const std::string& what, const std::string& text) {
    std::string t = trim(text);
    // The size test comes first: front and back need a non-empty text, and the length minus 2
    // below must not wrap around.
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') unreadableValue(what, text);
    // Constant names are written bare: quote them for the strict reader.
    const std::string quoted = quoteConstantNames(t.substr(1, t.size() - 2));
    try {
        // The name "values" only serves to form a call; the arguments alone are kept.
        return parseCallText("values(" + quoted + ")").arguments;
    } catch (const DescriptionError&) {
        // The error is raised anew so that it carries the attribute's own text and not the quoted
        // and wrapped one.
        unreadableValue(what, text);
    }
}

// The kind is tested before std::get, which would otherwise throw std::bad_variant_access instead
// of a DescriptionError.
int asInt(const CallArgument& a, const std::string& what, const std::string& text) {
    if (!a.isInteger()) unreadableValue(what, text);
    return static_cast<int>(std::get<std::int64_t>(a.value));
}

// The comparison is exact, including case, and blanks count; callers trim beforehand where they
// allow them.
bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A constant of `names` or a number.
void checkConstant(const std::vector<std::string>& names, const CallArgument& a, const std::string& what,
                   const std::string& text) {
    // A number passes whatever its value; only names are looked up in the list.
    if (a.isInteger()) return;
    if (!a.isText() || !listed(names, std::get<std::string>(a.value))) unreadableValue(what, text);
}

}  // namespace

void unreadableValue(const std::string& what, const std::string& text) {
    throw DescriptionError(format(_I("%s cannot be read: %r"), what, text));
}

// The list is built once, on the first call, and the reference stays valid until the program ends.
// Because lookups are exact, each accepted spelling needs its own entry, which is why
// "wxBORDER_NONE" and "wxNO_BORDER" both appear.
const std::vector<std::string>& windowStyleNames() {
    static const std::vector<std::string> names = {
        "wxBORDER_NONE",   "wxNO_BORDER",     "wxBORDER_SIMPLE",    "wxSIMPLE_BORDER",  "wxBORDER_SUNKEN",
        "wxSUNKEN_BORDER", "wxBORDER_RAISED", "wxRAISED_BORDER",    "wxBORDER_STATIC",  "wxSTATIC_BORDER",
        "wxBORDER_THEME",  "wxTAB_TRAVERSAL", "wxTE_MULTILINE",     "wxTE_READONLY",    "wxTE_RIGHT",
        "wxTE_CENTRE",     "wxTE_LEFT",       "wxTE_PASSWORD",      "wxTE_RICH2",       "wxTE_PROCESS_ENTER",
        "wxTE_PROCESS_TAB", "wxTE_NO_VSCROLL", "wxTE_DONTWRAP",     "wxHSCROLL",        "wxVSCROLL",
        "wxCLIP_CHILDREN",
    };
    return names;
}

const std::vector<std::string>& systemColourNames() {
    static const std::vector<std::string> names = {
        "wxSYS_COLOUR_WINDOW",        "wxSYS_COLOUR_WINDOWTEXT", "wxSYS_COLOUR_BTNFACE",
        "wxSYS_COLOUR_BTNTEXT",       "wxSYS_COLOUR_3DFACE",     "wxSYS_COLOUR_HIGHLIGHT",
        "wxSYS_COLOUR_HIGHLIGHTTEXT", "wxSYS_COLOUR_GRAYTEXT",   "wxSYS_COLOUR_INFOBK",
        "wxSYS_COLOUR_INFOTEXT",      "wxSYS_COLOUR_ACTIVECAPTION", "wxSYS_COLOUR_APPWORKSPACE",
    };
    return names;
}

const std::vector<std::string>& fontFamilyNames() {
    static const std::vector<std::string> names = {
        "wxFONTFAMILY_DEFAULT", "wxFONTFAMILY_DECORATIVE", "wxFONTFAMILY_ROMAN", "wxFONTFAMILY_SCRIPT",
        "wxFONTFAMILY_SWISS",   "wxFONTFAMILY_MODERN",     "wxFONTFAMILY_TELETYPE", "wxDEFAULT",
        "wxSWISS",              "wxROMAN",                 "wxMODERN",
    };
    return names;
}

const std::vector<std::string>& fontStyleNames() {
    static const std::vector<std::string> names = {
        "wxFONTSTYLE_NORMAL", "wxFONTSTYLE_ITALIC", "wxFONTSTYLE_SLANT", "wxNORMAL", "wxITALIC", "wxSLANT",
    };
    return names;
}

const std::vector<std::string>& fontWeightNames() {
    static const std::vector<std::string> names = {
        "wxFONTWEIGHT_NORMAL", "wxFONTWEIGHT_LIGHT", "wxFONTWEIGHT_BOLD", "wxBOLD", "wxLIGHT",
    };
    return names;
}

const std::vector<std::string>& directionNames() {
    static const std::vector<std::string> names = {
        "wxNORTH", "wxSOUTH", "wxEAST", "wxWEST", "wxUP", "wxDOWN", "wxLEFT", "wxRIGHT",
    };
    return names;
}

std::pair<int, int> parseIntPair(const std::string& text) {
    CallArgumentList values = tuple(_I("A pair of numbers"), text);
    // The count is settled before the elements are indexed. "(10, 20)" gives 10 and 20, while
    // "(10, 20, 30)" fails here and "(10, 'a')" fails in asInt.
    if (values.size() != 2) unreadableValue(_I("A pair of numbers"), text);
    return {asInt(values[0], _I("A pair of numbers"), text), asInt(values[1], _I("A pair of numbers"), text)};
}

int parseWidth(const std::string& text) {
    // At most six digits are taken, so the largest width is 999999 and stoi cannot overflow. Signs
    // and blanks are no digits: "-1" and " 2" are both rejected, while "007" gives 7.
    const bool digits = !text.empty() && text.size() <= 6 &&
                        std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (!digits) unreadableValue(_I("A width"), text);
    return std::stoi(text);
}

bool parseTruth(const std::string& text) {
    if (text == "True") return true;
    if (text == "False") return false;
    // No return follows because unreadableValue is declared noreturn. The match is exact, so
    // "true" and " True" end here.
    unreadableValue(_I("A truth value"), text);
}

FontText readFont(const std::string& text) {
    const std::string what = _I("A font");
    CallArgumentList v = tuple(what, text);
    // The size is tested first, so v[4] and v[5] are only touched when they exist. The kind tests
    // also make the two std::get calls at the end valid.
    if (v.size() != 6 || !v[4].isTruth() || !v[5].isText()) unreadableValue(what, text);
    FontText font;
    font.points = asInt(v[0], what, text);
    if (font.points <= 0 || font.points > 400) unreadableValue(what, text);
    checkConstant(fontFamilyNames(), v[1], what, text);
    checkConstant(fontStyleNames(), v[2], what, text);
    checkConstant(fontWeightNames(), v[3], what, text);
    // These stay CallArguments because each may hold either a constant name or a number.
    font.family = v[1];
    font.style = v[2];
    font.weight = v[3];
    font.underlined = std::get<bool>(v[4].value);
    font.face = std::get<std::string>(v[5].value);
    return font;
}

void checkColour(const std::string& text) {
    const std::string t = trim(text);
    if (!t.empty() && t[0] == '#') {
        // A text starting with "#" is decided here and never tried as a name: "#FFFFE0" has the
        // required seven characters, "#FFF" does not.
        const bool hex = t.size() == 7 && std::all_of(t.begin() + 1, t.end(), [](unsigned char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        if (!hex) unreadableValue(_I("A colour"), text);
        return;
    }
    // This comes before the letters test, which would refuse the underscores in
    // "wxSYS_COLOUR_WINDOW".
    if (listed(systemColourNames(), t)) return;
    // The toolkit's colour names are words of letters ("LIGHT GREY").
    const bool word = !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
    });
    if (!word) unreadableValue(_I("A colour"), text);
}

void checkWindowStyle(const std::string& text) {
    std::string rest = text;
    while (true) {
        const auto bar = rest.find('|');
        // Without a bar, find gives npos and substr takes the whole rest, so the last part needs
        // no special case. "wxVSCROLL | 2" is checked as "wxVSCROLL" and then "2".
        const std::string part = trim(rest.substr(0, bar));
        if (!listed(windowStyleNames(), part)) {
            long value = 0;
            auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
            // from_chars stops at the first character it cannot use, so the end must be reached:
            // "12x" and "0x10" both fail. An empty part, as after the bar in "wxHSCROLL|", fails
            // too.
            if (part.empty() || error != std::errc() || end != part.data() + part.size())
                unreadableValue(_I("A window style"), text);
        }
        if (bar == std::string::npos) return;
        rest = rest.substr(bar + 1);
    }
}

void checkDirection(const std::string& text) {
    if (!listed(directionNames(), trim(text))) unreadableValue(_I("A direction"), text);
}

// Unlike the tuple reader, this does not quote bare constant names.
std::vector<ConditionDescription> parseConditionList(const std::string& text) {
    const std::string what = _I("A condition list");
    CallArgumentList outer;
    try {
        outer = parseCallText("conditions(" + text + ")").arguments;
    } catch (const DescriptionError&) {
        unreadableValue(what, text);
    }
    // The whole text must be one list; two lists side by side would arrive as two arguments and be
    // refused.
    if (outer.size() != 1 || !outer[0].isList()) unreadableValue(what, text);
    std::vector<ConditionDescription> conditions;
    for (const CallArgument& item : std::get<CallArgumentList>(outer[0].value)) {
        if (!item.isList()) unreadableValue(what, text);
        const auto& parts = std::get<CallArgumentList>(item.value);
        // Only the first three parts must be texts. The fourth is kept as parsed, so in ['equals',
        // 'Functie', 'actief', True] it remains a truth value.
        if (parts.size() != 4 || !parts[0].isText() || !parts[1].isText() || !parts[2].isText())
            unreadableValue(what, text);
        conditions.push_back({std::get<std::string>(parts[0].value), std::get<std::string>(parts[1].value),
                              std::get<std::string>(parts[2].value), parts[3]});
    }
    return conditions;
}

}  // namespace vexa::gui

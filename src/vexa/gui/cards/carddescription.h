// A card description read into plain values, without the toolkit: the
// fourth child of a table's view description (viewdescription.h), of which
// FormViewXml then builds the windows. Every element becomes one
// CardElement, its children in document order; readCardDescription checks
// what it can without the table (element names, required attributes,
// numbers, truth values, colour, font, style and direction texts, call
// texts, field classes, a column given twice, nesting deeper than
// kMaxCardDepth) and reports the first fault
// as a DescriptionError "card of <table>, element <path>: <what>". What
// needs the table (columns, relations, referees) or the toolkit (icons,
// colour names) the builder checks with the same kind of message.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "vexa/gui/cards/cardvalues.h"
#include "vexa/gui/tableview/calltext.h"

namespace vexa::gui {

enum class CardElementKind {
    Notebook,        // notebook
    Page,            // page: a tab of its notebook
    Panel,           // panel
    GradientPanel,   // grpanel
    Button,          // button
    GenButton,       // genbutton
    GenBitmapButton, // genbmptxtbutton
    StaticBox,       // staticbox
    StaticText,      // statictext
    StaticBitmap,    // staticbitmap
    Field,           // field
    ComboBox,        // combobox
    HorizontalLine,  // hline
    VerticalLine,    // vline
    RefereeList,     // refereelist
    ReferenceField,  // referencefield
    BrowserPanel,    // iepanel
};

using IntPair = std::pair<int, int>;

struct CardElement {
    CardElementKind kind = CardElementKind::Panel;
    std::string path;  // "view/formview/notebook/page/field", for messages

    // Common to all kinds (applied after the window is made).
    std::string name;  // name="...": found by it; an iepanel's name
    std::optional<IntPair> position;
    std::optional<std::string> label;  // untranslated; a page's is its tab's
    std::optional<IntPair> size;
    std::optional<std::string> backgroundColour, colour;  // checked colour texts
    std::optional<bool> visible;                           // a page's: whether it gets its tab
    std::optional<std::string> font;                       // a checked font text
    std::optional<int> bezel;
    std::optional<std::string> tooltip;  // untranslated
    std::optional<bool> focusIndicator;

    // Each kind's own.
    std::optional<std::string> style;     // panel, field: a checked window style text
    std::string colourFrom, colourTo;     // grpanel: checked colour texts
    std::string direction;                // grpanel: a checked direction name
    std::optional<CallText> onClick;      // buttons; statictext when clickable
    bool hover = false;                   // genbutton, genbmptxtbutton: hover="1"
    std::string image;                    // genbmptxtbutton, staticbitmap
    IntPair iconSize{32, 32};             // staticbitmap
    std::string column;                   // field, combobox, refereelist, referencefield
    std::string fieldClass;               // field: its type; combobox: "ComboField"
    std::string userChoicesName;          // ComboField
    bool editable = true;                 // field, combobox
    std::optional<CallText> onEnter, onLeave;  // field, combobox
    int length = 0;                       // hline: width; vline: height
    std::string table;                    // refereelist: the referring table
    std::vector<ConditionDescription> conditions;  // refereelist
    std::optional<CallText> onDoubleClick;         // refereelist
    std::string relation;                 // referencefield
    std::string website;                  // iepanel

    std::vector<CardElement> children;
};

// How deep elements may stand below the card (the shipped cards use 4).
inline constexpr int kMaxCardDepth = 32;

struct CardDescription {
    std::string tableName;
    std::optional<IntPair> size;  // the scroll area's virtual size
    std::vector<CardElement> elements;
};

// Reads the card description `card` of table `tableName`. DescriptionError
// for the first fault, in document order.
CardDescription readCardDescription(const pugi::xml_node& card, const std::string& tableName);

// "card of <table>", the start of every message about a card description.
std::string cardMessagePrefix(const std::string& tableName);
// The DescriptionError "card of <table>, element <path>: <what>".
[[noreturn]] void failCardElement(const std::string& tableName, const std::string& path, const std::string& what);

}  // namespace vexa::gui

/*
 * Reads a card's XML into a tree of CardElement values and stops at the first fault with a
 * DescriptionError that names the table and the element's path. readCardDescription starts one
 * Reader per card; its children() goes down the tree and calls read() for each element, which
 * finds the kind, lets readOwn take that kind's attributes and then readCommon the shared ones.
 * Colour, font and style texts are checked but stored as text, so no toolkit value is needed here.
 * The Reader remembers the field columns seen so far, which makes duplicates visible across the
 * whole card.
 */
#include "vexa/gui/cards/carddescription.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/core/xmlfile.h"
#include "vexa/gui/fields/fieldclassnames.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The element names a card may use; they are matched exactly, including case. A new kind needs an
// entry here and a case in readOwn, whose switch has no default.
const std::map<std::string, CardElementKind>& kindsByName() {
    static const std::map<std::string, CardElementKind> kinds = {
        {"notebook", CardElementKind::Notebook},
        {"page", CardElementKind::Page},
        {"panel", CardElementKind::Panel},
        {"grpanel", CardElementKind::GradientPanel},
        {"button", CardElementKind::Button},
        {"genbutton", CardElementKind::GenButton},
        {"genbmptxtbutton", CardElementKind::GenBitmapButton},
        {"staticbox", CardElementKind::StaticBox},
        {"statictext", CardElementKind::StaticText},
        {"staticbitmap", CardElementKind::StaticBitmap},
        {"field", CardElementKind::Field},
        {"combobox", CardElementKind::ComboBox},
        {"hline", CardElementKind::HorizontalLine},
        {"vline", CardElementKind::VerticalLine},
        {"refereelist", CardElementKind::RefereeList},
        {"referencefield", CardElementKind::ReferenceField},
        {"iepanel", CardElementKind::BrowserPanel},
    };
    return kinds;
}

// Reads the elements of one card depth first, in document order.
class Reader {
public:
    explicit Reader(const std::string& tableName) : table_(tableName) {}

    // The elements below `element`, which stands `depth` levels below the
    // card.
    std::vector<CardElement> children(pugi::xml_node element, const CardElement* parent, int depth) {
        std::vector<CardElement> out;
        for (pugi::xml_node child : element.children()) {
            // Comments and text between the elements are nodes too and are passed over.
            if (child.type() != pugi::node_element) continue;
            // Reading and building go down one call per level: a limit keeps
            // a description nested thousands deep from exhausting the stack.
            if (depth >= kMaxCardDepth)
                fail(child, format(_I("the elements are nested more than %i levels deep"), kMaxCardDepth));
            // The element is stored before its children are read, so that they can be given a
            // pointer to it as their parent. The pointer stays valid meanwhile: each call fills
            // its own vector, and this one grows again only after the recursion has returned. The
            // depth test above starts at 0 for the card's direct children, so 32 levels are read
            // and an element on the 33rd fails.
            out.push_back(read(child, parent));
            out.back().children = children(child, &out.back(), depth + 1);
        }
        return out;
    }

    [[noreturn]] void fail(pugi::xml_node element, const std::string& what) const {
        failCardElement(table_, xmlElementPath(element), what);
    }

private:
    // Only an absent attribute is a fault; an empty one, such as label="", is returned as an empty
    // text.
    std::string required(pugi::xml_node element, const char* attribute) const {
        pugi::xml_attribute a = element.attribute(attribute);
        if (!a) fail(element, format(_I("the attribute %s is missing"), attribute));
        return a.value();
    }

    CallText callText(pugi::xml_node element, const char* attribute) const {
        try {
            return parseCallText(required(element, attribute));
        } catch (const DescriptionError& e) {
            // The error may come from required(), whose message already starts with the card
            // prefix, or from parseCallText, whose message lacks the element. Only the second kind
            // gets the path added; without this test the first would carry prefix and path twice.
            if (std::string(e.what()).rfind(cardMessagePrefix(table_), 0) == 0) throw;
            fail(element, e.what());
        }
    }

    // Reads one element without its children. They are read by children() outside this try block,
    // so a fault deeper down keeps its own path and is not caught here again.
    CardElement read(pugi::xml_node element, const CardElement* parent) {
        CardElement e;
        e.path = xmlElementPath(element);
        const std::string kind = element.name();
        try {
            auto found = kindsByName().find(kind);
            if (found == kindsByName().end()) fail(element, format(_I("unknown element %s"), kind));
            e.kind = found->second;
            readOwn(element, e, parent);
        } catch (const DescriptionError& error) {
            if (std::string(error.what()).rfind(cardMessagePrefix(table_), 0) == 0) throw;
            fail(element, error.what());
        } catch (const std::invalid_argument&) {
            // std::stoi, used for the line lengths, throws invalid_argument for a text like "abc"
            // and out_of_range for a number too large for int. Both become the same message with
            // the element's path.
            fail(element, _I("a whole number was expected"));
        } catch (const std::out_of_range&) {
            fail(element, _I("a whole number was expected"));
        }
        // Stands outside the try block because readCommon adds the path to its errors itself.
        readCommon(element, e);
        return e;
    }

    void readOwn(pugi::xml_node element, CardElement& e, const CardElement* parent) {
        switch (e.kind) {
        case CardElementKind::Notebook:
            break;
        case CardElementKind::Page:
            // `parent` is null for elements directly below the card, so a page there is refused as
            // well.
            if (!parent || parent->kind != CardElementKind::Notebook) fail(element, _I("a page belongs in a notebook"));
            e.label = required(element, "label");
            break;
        case CardElementKind::Panel:
            if (pugi::xml_attribute s = element.attribute("style")) {
                checkWindowStyle(s.value());
                e.style = s.value();
            }
            break;
        case CardElementKind::GradientPanel:
            e.colourFrom = required(element, "colorfrom");
            checkColour(e.colourFrom);
            e.colourTo = required(element, "colorto");
            checkColour(e.colourTo);
            e.direction = required(element, "direction");
            checkDirection(e.direction);
            break;
        case CardElementKind::Button:
            e.label = required(element, "label");
            e.onClick = callText(element, "onclick");
            break;
        case CardElementKind::GenButton:
        case CardElementKind::GenBitmapButton: {
            e.label = required(element, "label");
            if (e.kind == CardElementKind::GenBitmapButton) e.image = required(element, "image");
            e.onClick = callText(element, "onclick");
            pugi::xml_attribute hover = element.attribute("hover");
            // Only the exact text "1" switches hover on; this attribute does not go through
            // parseTruth as visible and editable do.
            e.hover = hover && std::string(hover.value()) == "1";
            break;
        }
        case CardElementKind::StaticBox:
            e.label = required(element, "label");
            break;
        case CardElementKind::StaticText:
            // For a static text the call is optional: without the attribute onClick stays empty,
            // whereas the buttons fail.
            if (element.attribute("onclick")) e.onClick = callText(element, "onclick");
            break;
        case CardElementKind::StaticBitmap:
            // Without the attribute the default of 32 by 32 from CardElement stays.
            if (pugi::xml_attribute s = element.attribute("iconsize")) e.iconSize = parseIntPair(s.value());
            e.image = required(element, "image");
            break;
        case CardElementKind::Field:
        case CardElementKind::ComboBox:
            readField(element, e);
            break;
        case CardElementKind::HorizontalLine:
            e.length = std::stoi(required(element, "width"));
            break;
        case CardElementKind::VerticalLine:
            e.length = std::stoi(required(element, "height"));
            break;
        case CardElementKind::RefereeList:
            e.table = required(element, "table");
            e.column = required(element, "column");
            if (pugi::xml_attribute list = element.attribute("conditionlist"))
                e.conditions = parseConditionList(list.value());
            if (element.attribute("ondoubleclick")) e.onDoubleClick = callText(element, "ondoubleclick");
            break;
        case CardElementKind::ReferenceField:
            e.relation = required(element, "relation");
            e.column = required(element, "column");
            break;
        case CardElementKind::BrowserPanel:
            e.website = required(element, "website");
            // Called only to insist that the attribute is there; readCommon stores its value in
            // e.name.
            required(element, "name");
            break;
        }
    }

    // A combobox is a field whose class is fixed, so it needs no type attribute. A field with
    // type="ComboField" ends up with the same class and must give userchoicesname too.
    void readField(pugi::xml_node element, CardElement& e) {
        const bool combo = e.kind == CardElementKind::ComboBox;
        e.column = required(element, "column");
        e.fieldClass = combo ? std::string("ComboField") : required(element, "type");
        // insert reports false in `second` when the column is already in the set. The set lasts
        // for the whole card, so two fields for one column clash even on different pages. The
        // columns of a refereelist or referencefield are not entered and may repeat a field's.
        if (!columns_.insert(e.column).second)
            fail(element, format(_I("hi editor, your xml defined the field %r more than once"), e.column));
        if (pugi::xml_attribute style = element.attribute("style")) {
            checkWindowStyle(style.value());
            e.style = style.value();
        }
        if (e.fieldClass == "ComboField") e.userChoicesName = required(element, "userchoicesname");
        if (pugi::xml_attribute editable = element.attribute("editable")) e.editable = parseTruth(editable.value());
        const auto& classes = fieldClassNames();
        // Tested only after the column, style and editable attributes, so a fault in one of those
        // is reported before an unknown type.
        if (std::find(classes.begin(), classes.end(), e.fieldClass) == classes.end())
            fail(element, format(_I("Unknown field type: %s"), e.fieldClass));
        if (element.attribute("onenter")) e.onEnter = callText(element, "onenter");
        if (element.attribute("onleave")) e.onLeave = callText(element, "onleave");
    }

    // The attributes every element may have, read in the order the builder
    // applies them.
    void readCommon(pugi::xml_node element, CardElement& e) {
        const bool page = e.kind == CardElementKind::Page;
        const bool genButton = e.kind == CardElementKind::GenButton || e.kind == CardElementKind::GenBitmapButton;
        try {
            if (pugi::xml_attribute a = element.attribute("name")) e.name = a.value();
            if (pugi::xml_attribute a = element.attribute("position")) e.position = parseIntPair(a.value());
            // A page's label was already stored by readOwn as its tab's text. For the other kinds
            // this is where an optional label is picked up; where readOwn required one, the same
            // text is assigned again.
            if (pugi::xml_attribute a = element.attribute("label"); a && !page) e.label = a.value();
            if (pugi::xml_attribute a = element.attribute("size")) e.size = parseIntPair(a.value());
            if (pugi::xml_attribute a = element.attribute("backgroundcolor")) {
                checkColour(a.value());
                e.backgroundColour = a.value();
            }
            if (pugi::xml_attribute a = element.attribute("color")) {
                checkColour(a.value());
                e.colour = a.value();
            }
            if (pugi::xml_attribute a = element.attribute("visible")) e.visible = parseTruth(a.value());
            if (pugi::xml_attribute a = element.attribute("font")) {
                // The result is dropped: the call serves to raise the error for an unreadable
                // font, and the text itself is kept.
                readFont(a.value());
                e.font = a.value();
            }
            // On elements other than the two generic buttons, bezel and focusind are ignored
            // altogether; their values are not even checked.
            if (pugi::xml_attribute a = element.attribute("bezel"); a && genButton) e.bezel = parseWidth(a.value());
            if (pugi::xml_attribute a = element.attribute("tooltip")) e.tooltip = a.value();
            if (pugi::xml_attribute a = element.attribute("focusind"); a && genButton)
                e.focusIndicator = parseTruth(a.value());
        } catch (const DescriptionError& error) {
            fail(element, error.what());
        }
    }

    std::string table_;
    std::set<std::string> columns_;  // of the fields read so far
};

}  // namespace

std::string cardMessagePrefix(const std::string& tableName) { return format(_I("card of %s"), tableName); }

// Builds on cardMessagePrefix so that the tests in read() and callText() recognise the message.
// Changing how it starts would make them wrap finished messages a second time.
void failCardElement(const std::string& tableName, const std::string& path, const std::string& what) {
    throw DescriptionError(cardMessagePrefix(tableName) + format(_I(", element %s: %s"), path, what));
}

CardDescription readCardDescription(const pugi::xml_node& card, const std::string& tableName) {
    CardDescription description;
    description.tableName = tableName;
    Reader reader(tableName);
    // Read before the elements, so a faulty card size is reported ahead of faults inside the card,
    // with the card's own path.
    if (pugi::xml_attribute size = card.attribute("size")) {
        try {
            description.size = parseIntPair(size.value());
        } catch (const DescriptionError& e) {
            reader.fail(card, e.what());
        }
    }
    description.elements = reader.children(card, nullptr, 0);
    return description;
}

}  // namespace vexa::gui

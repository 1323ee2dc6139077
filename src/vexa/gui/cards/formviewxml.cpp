/*
 * Turns a card description into live windows. The constructor reads the whole description first,
 * then build walks the element tree depth first: create makes one window for an element,
 * applyCommon puts the shared attributes on it, and the child elements are built inside it.
 * Fields, referee lists and reference fields are checked against the table and then registered
 * with the base class. Call texts are collected on the way and checked after construction through
 * checkCallTexts, because the card class adds its operations only then.
 */
#include "vexa/gui/cards/formviewxml.h"

#include "vexa/gui/cards/genbutton.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/cardattributes.h"
#include "vexa/gui/fields/createfield.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/referencefield.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/browserdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

VEXA_REGISTER_CLASS(FormView, "vexa.gui.FormViewXml", FormViewXml);

namespace {

// Gives nullptr when the table's model is missing or is not a model::Model. The referee list and
// the reference field refuse such a table; a plain field just gets no related model.
model::Model* modelOf(persistence::Table& table) { return dynamic_cast<model::Model*>(table.getModel()); }

// A panel painted with a linear gradient.
class GradientPanel : public wxPanel {
public:
    GradientPanel(wxWindow* parent, wxColour from, wxColour to, wxDirection direction)
        : wxPanel(parent, wxID_ANY), from_(from), to_(to), direction_(direction) {
        // The fill covers the whole client area on every paint, so the gradient always spans the
        // current size of the panel.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.GradientFillLinear(GetClientRect(), from_, to_, direction_);
        });
    }

private:
    wxColour from_, to_;
    wxDirection direction_;
};

}  // namespace

FormViewXml::FormViewXml(wxWindow* parent, std::shared_ptr<model::Collection> collection, pugi::xml_node description)
    : FormView(parent, std::move(collection)) {
    description_ = readCardDescription(description, getTable().getName());
    // Tooltips are a convenience, so a setting that cannot be read is logged and leaves them off.
    // Only the exact text "True" turns them on; this has to be known before build, since
    // applyCommon asks for it.
    try {
        tooltips_ = getSetting("tooltips").value_or("") == "True";
    } catch (const std::exception& e) {
        debug("The setting tooltips could not be read:", e.what());
    }
    if (description_.size) SetVirtualSize(wxSize(description_.size->first, description_.size->second));
    build(description_.elements, this);
    // Both calls work on the fields, so they have to follow build.
    enableFields(false);
    showCurrentRecord();
}

std::string FormViewXml::cardPrefix() const { return cardMessagePrefix(getTable().getName()); }

void FormViewXml::fail(const CardElement& element, const std::string& what) const {
    failCardElement(getTable().getName(), element.path, what);
}

// The call is copied twice, once into the list for checkCallTexts and once for the caller. Event
// handlers capture the returned copy, so they do not depend on the vector, which may move its
// elements as it grows.
CallText FormViewXml::keep(const CallText& call) {
    callTexts_.push_back(call);
    return call;
}

// Stops at the first bad call in the order in which the elements were built. A call without a
// target and one with the target "card" mean the same here; any other target is refused before its
// operation is looked at.
void FormViewXml::checkCallTexts() const {
    for (const CallText& call : callTexts_) {
        if (!call.target.empty() && call.target != "card")
            throw DescriptionError(cardPrefix() + ": " + format(_I("%s: only card operations can run here"), call.source));
        if (!offers(call.operation))
            throw DescriptionError(cardPrefix() + ": " + format(_I("%s: unknown operation %s"), call.source, call.operation));
    }
}

// The last stop for errors of a click: it is called from window event handlers, and an exception
// must not travel on from there into the event loop.
void FormViewXml::runClick(const CallText& call, wxObject* subject) {
    try {
        runCall(call, subject);
    } catch (const std::exception& e) {
        debug(format("The call %s failed:", call.source), e.what());
        errormessage(this, format(_I("The call %s failed: %s"), call.source, e.what()), _I("Unexpected error"));
    }
}

wxWindow* FormViewXml::findNamedWindow(const std::string& name) const {
    auto found = named_.find(name);
    return found == named_.end() ? nullptr : found->second;
}

// A parent is created before its children because each child window needs its parent at
// construction. The recursion also fixes the order of the editable columns and of the collected
// calls.
void FormViewXml::build(const std::vector<CardElement>& elements, wxWindow* parent) {
    for (const CardElement& element : elements) {
        wxWindow* window = create(element, parent);
        if (!element.name.empty()) {
            // If two elements share a name, the later one replaces the earlier one in the map,
            // though both windows exist and carry the name.
            named_[element.name] = window;
            window->SetName(toWx(element.name));  // found by name, as scripted runs do
        }
        build(element.children, window);
    }
}

// Makes the window for one element and turns errors met on the way into messages that name the
// element. The kind decides which attributes are read here; the common ones wait for applyCommon.
wxWindow* FormViewXml::create(const CardElement& element, wxWindow* parent) {
    wxWindow* window = nullptr;
    try {
        switch (element.kind) {
        case CardElementKind::Notebook:
            window = new wxNotebook(parent, wxID_ANY);
            break;
        case CardElementKind::Page: {
            // The reader lets a page stand only in a notebook.
            auto* notebook = dynamic_cast<wxNotebook*>(parent);
            // fail does not return, so the notebook is certain to exist from here on.
            if (!notebook) fail(element, _I("a page belongs in a notebook"));
            auto* page = new wxPanel(notebook, wxID_ANY);
            // A page's label and visibility are its tab's: an invisible page
            // gets no tab but keeps its fields (applyCommon leaves both alone).
            if (element.visible.value_or(true)) notebook->AddPage(page, toWx(_I(element.label.value_or(""))));
            else page->Hide();
            window = page;
            break;
        }
        case CardElementKind::Panel:
            // A style in the description replaces the default as a whole, so it has to include tab
            // traversal itself if the panel is to keep it.
            window = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 element.style ? parseWindowStyle(*element.style) : long(wxTAB_TRAVERSAL));
            break;
        case CardElementKind::GradientPanel:
            window = new GradientPanel(parent, parseColour(element.colourFrom), parseColour(element.colourTo),
                                       parseDirection(element.direction));
            break;
        case CardElementKind::Button: {
            // Precondition: an element of this kind carries a click call, as the optional is read
            // without a test. The same holds for the two kinds of GenButton below.
            const CallText call = keep(*element.onClick);
            auto* button = new wxButton(parent, wxID_ANY, toWx(_I(element.label.value_or(""))));
            // The subject handed over is the event itself, which lives only until this handler
            // returns; an operation must not keep the pointer.
            button->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent& e) { runClick(call, &e); });
            window = button;
            break;
        }
        case CardElementKind::GenButton:
        case CardElementKind::GenBitmapButton: {
            const bool withIcon = element.kind == CardElementKind::GenBitmapButton;
            // The size asked for matches the 16 pixels that GenButton reserves for its icon when
            // it measures and draws.
            const wxBitmap icon = withIcon ? getIconBitmap(element.image, 16, 16) : wxNullBitmap;
            const CallText call = keep(*element.onClick);
            auto* button = new GenButton(parent, wxID_ANY, toWx(_I(element.label.value_or(""))), icon);
            // Hovering: a thin bezel under the mouse, the plain one (none
            // for an icon button) elsewhere.
            if (element.hover) button->setHoverWidths(1, withIcon ? 0 : 2);
            button->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent& e) { runClick(call, &e); });
            window = button;
            break;
        }
        case CardElementKind::StaticBox:
            window = new wxStaticBox(parent, wxID_ANY, toWx(_I(element.label.value_or(""))), wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE);
            break;
        case CardElementKind::StaticText: {
            // Starts empty because applyCommon sets the label.
            auto* text = new wxStaticText(parent, wxID_ANY, wxString());
            if (element.onClick) {
                const CallText call = keep(*element.onClick);
                text->SetForegroundColour(*wxBLUE);
                text->SetFont(text->GetFont().Underlined());
                text->SetCursor(wxCursor(wxCURSOR_HAND));
                // Shared by the handlers on the text and the one on the card. Each lambda holds a
                // reference, so the flag stays valid whichever of the two windows is destroyed
                // first.
                auto pressed = std::make_shared<bool>(false);
                text->Bind(wxEVT_LEFT_DOWN, [pressed](wxMouseEvent& e) {
                    *pressed = true;
                    e.Skip();
                });
                // A click needs a press that began on the text and a release still inside it;
                // pressing, dragging off and letting go runs nothing.
                text->Bind(wxEVT_LEFT_UP, [this, call, pressed, text](wxMouseEvent& e) {
                    const bool run = *pressed && text->GetClientRect().Contains(e.GetPosition());
                    *pressed = false;
                    // The flag is already cleared at this point, so a further release that arrives
                    // while the call shows a dialog does not start it a second time.
                    if (run) runClick(call, text);
                });
                // Mouse events are not passed up to parent windows, so a press on the text does
                // not reach this handler and cannot cancel itself.
                Bind(wxEVT_LEFT_DOWN, [pressed](wxMouseEvent& e) {
                    *pressed = false;  // a press elsewhere on the card cancels
                    e.Skip();
                });
            }
            window = text;
            break;
        }
        case CardElementKind::StaticBitmap:
            window = new wxStaticBitmap(parent, wxID_ANY,
                                        getIconBitmap(element.image, element.iconSize.first, element.iconSize.second));
            break;
        case CardElementKind::Field:
        case CardElementKind::ComboBox:
            window = createField(element, parent);
            break;
        case CardElementKind::HorizontalLine:
            // Only the length is given; -1 leaves the thickness to the platform. A length of 200
            // makes a line of size (200, -1), and (-1, 200) for the vertical one.
            window = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(element.length, -1), wxLI_HORIZONTAL);
            break;
        case CardElementKind::VerticalLine:
            window = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, element.length), wxLI_VERTICAL);
            break;
        case CardElementKind::RefereeList:
            window = createRefereeList(element, parent);
            break;
        case CardElementKind::ReferenceField:
            window = createReferenceField(element, parent);
            break;
        case CardElementKind::BrowserPanel: {
            auto* panel = new BrowserPanel(parent);
            // A missing browser does not stop the card: the user is told, and the panel still
            // takes its place in the card and in the map.
            if (!panel->browser()) {
                debug("The browser control cannot be created");
                exclamationmessage(
                    this,
                    format(_I("The web browser component is not available. This can happen if you are starting %s for "
                              "the first time. If you keep getting this message, please send us your logfiles. You can "
                              "do this in the 'Help' menu."),
                           kAppName),
                    _I("Browser panel"));
            } else {
                panel->goTo(element.website);
            }
            browserPanels_[element.name] = panel;
            window = panel;
            break;
        }
        }
    } catch (const DescriptionError& e) {
        // A message that begins with the card prefix has already been through fail and passes
        // unchanged; wrapping it again would repeat the prefix and the path. Messages from the
        // parsing helpers lack both and get them from fail.
        if (std::string(e.what()).rfind(cardPrefix(), 0) == 0) throw;
        fail(element, e.what());
    } catch (const std::invalid_argument&) {
        fail(element, _I("a whole number was expected"));
    } catch (const std::out_of_range&) {
        fail(element, _I("a whole number was expected"));
    }
    applyCommon(element, window);
    return window;
}

// Applies the attributes that any kind of element may have, each only if it was given. The kind's
// own constructor has run before, so a value set here overrides what it chose, such as the blue of
// a clickable text.
void FormViewXml::applyCommon(const CardElement& element, wxWindow* window) {
    try {
        const bool page = element.kind == CardElementKind::Page;
        if (element.position) window->Move(wxPoint(element.position->first, element.position->second));
        // A static text fits itself to a new label, so the label has to come before the explicit
        // size.
        if (element.label && !page) window->SetLabel(toWx(_I(*element.label)));
        if (element.size) {
            const wxSize size(element.size->first, element.size->second);
            window->SetSize(size);
            // Keeps a sizer from shrinking the window below the size described.
            window->SetMinSize(size);
        }
        if (element.backgroundColour) {
            if (auto* field = dynamic_cast<FieldCtrl*>(window)) field->setBackgroundColour(parseColour(*element.backgroundColour));
            else window->SetBackgroundColour(parseColour(*element.backgroundColour));
        }
        if (element.colour) window->SetForegroundColour(parseColour(*element.colour));
        if (element.visible && !page) window->Show(*element.visible);
        if (element.font) window->SetFont(parseFont(*element.font));
        if (auto* button = dynamic_cast<GenButton*>(window)) {
            // With hover widths set, this width lasts only until the mouse next enters or leaves.
            // For a plain button with hover and a bezel of 5, it is drawn with 5 at first, then 1
            // under the mouse and 2 after it has left.
            if (element.bezel) button->setBezelWidth(*element.bezel);
            if (element.focusIndicator) button->setUseFocusIndicator(*element.focusIndicator);
        }
        if (element.tooltip && tooltips_) window->SetToolTip(toWx(_I(*element.tooltip)));
    } catch (const DescriptionError& e) {
        fail(element, e.what());
    }
}

// Checks the column before any window is made: it must exist in the table and must not have a
// field on this card yet, because fields are registered and looked up by column name.
wxWindow* FormViewXml::createField(const CardElement& element, wxWindow* parent) {
    persistence::Table& table = getTable();
    auto found = table.getTypeMap().find(element.column);
    if (found == table.getTypeMap().end())
        fail(element, format(_I("table %s has no column \"%s\""), table.getName(), element.column));
    if (getField(element.column))
        fail(element, format(_I("hi editor, your xml defined the field %r more than once"), element.column));

    FieldOptions options;
    if (element.style) options.style = parseWindowStyle(*element.style);
    options.database = &table.getDatabase();
    options.userChoicesName = element.userChoicesName;
    // Only a relation column has a related table; for other columns the related model keeps its
    // default.
    if (persistence::Table* related = table.getRelationTable(element.column)) options.relatedModel = modelOf(*related);

    // The qualifier is needed: inside the class the plain name finds the member function, which
    // hides the free function that makes the control.
    FieldCtrl* field = gui::createField(element.fieldClass, parent, found->second, options);
    addField(element.column, field, element.editable);
    if (element.editable) editableColumns_.push_back(element.column);
    if (element.onEnter) {
        const CallText call = keep(*element.onEnter);
        // Uses runCall rather than runClick, so a failure opens no message box while the focus is
        // moving; the exception goes back to the code that notifies the listeners. The
        // subscription is held by the card.
        fieldCalls_.push_back(field->addEnterListener([this, call](FieldCtrl& f) { runCall(call, &f); }));
    }
    if (element.onLeave) {
        const CallText call = keep(*element.onLeave);
        fieldCalls_.push_back(field->addLeaveListener([this, call](FieldCtrl& f) { runCall(call, &f); }));
    }
    return field;
}

// Builds a list of the records in another table that point at this card's record. The relation is
// looked up from the referred side, among the tables that refer to this one.
wxWindow* FormViewXml::createRefereeList(const CardElement& element, wxWindow* parent) {
    const std::string& tableName = element.table;
    const std::string& column = element.column;
    persistence::Table& table = getTable();
    persistence::Table* referring = nullptr;
    for (const persistence::Table::Referee& referee : table.getReferees())
        if (referee.column == column && referee.table->getName() == tableName) referring = referee.table;
    if (!referring)
        fail(element, format(_I("Couldn't find relation from %s.%s to table %s"), tableName, column, table.getName()));
    model::Model* referringModel = modelOf(*referring);
    if (!referringModel) fail(element, format(_I("table %s has no model"), tableName));

    persistence::ConditionList conditions;
    for (const ConditionDescription& c : element.conditions) {
        // An unknown table, operator or value is the description's fault too.
        try {
            persistence::Table& conditionTable = table.getDatabase().getTableByName(c.table);
            auto type = conditionTable.getTypeMap().find(c.column);
            if (type == conditionTable.getTypeMap().end())
                fail(element, format(_I("table %s has no column \"%s\""), c.table, c.column));
            // Text is converted by the type of the column it is compared with, so it is compared
            // as that type and not as a string. Whole numbers and truth values are taken as they
            // are; anything else leaves a default Value.
            Value value;
            if (c.value.isText()) value = type->second->fromString(std::get<std::string>(c.value.value));
            else if (c.value.isInteger()) value = std::get<std::int64_t>(c.value.value);
            else if (c.value.isTruth()) value = std::get<bool>(c.value.value);
            conditions.push_back(persistence::Condition::create(c.operatorName, c.table, c.column, value));
        } catch (const DescriptionError&) {
            // Already names the element, so it goes on unwrapped.
            throw;
        } catch (const VexaError& e) {
            fail(element, e.what());
        }
    }
    std::string doubleClick;
    if (element.onDoubleClick) doubleClick = keep(*element.onDoubleClick).source;
    auto* list = new RefereeListView(parent, getCollectionPtr(), *referringModel, column, conditions, doubleClick);
    // The id is not needed here: after this handler returns, the list itself moves the table's
    // default collection to the record. The main window is looked up when the handler runs, not
    // while the card is being built.
    list->setOpenCardHandler([this](const std::string& url, std::int64_t) {
        Frame* frame = getParentFrame();
        if (!frame) throw StateError("no main window");
        frame->select(url);
    });
    if (element.onDoubleClick) {
        // Taken straight from the element, since keep has already recorded this call above.
        const CallText call = *element.onDoubleClick;
        list->setDoubleClickHandler([this, call](RefereeListView& l) { runClick(call, &l); });
    }
    // The same "table.column" form as RefereeListView::getKey: table "invoice" with column
    // "customer" gives "invoice.customer".
    addRefereeList(tableName + "." + column, list);
    return list;
}

// Shows a column of the record that a relation column points to. The relation is checked in this
// table and the column in the related one, so the two names belong to different tables.
wxWindow* FormViewXml::createReferenceField(const CardElement& element, wxWindow* parent) {
    const std::string& relation = element.relation;
    const std::string& column = element.column;
    persistence::Table* related = getTable().getRelationTable(relation);
    if (!related) fail(element, format(_I("%s is no relation column of table %s"), relation, getTable().getName()));
    if (!related->getTypeMap().count(column))
        fail(element, format(_I("table %s has no column \"%s\""), related->getName(), column));
    model::Model* relatedModel = modelOf(*related);
    if (!relatedModel) fail(element, format(_I("table %s has no model"), related->getName()));
    auto* field = new ReferenceField(parent, *relatedModel, column);
    addReferenceField(relation + "." + column, field);
    return field;
}

}  // namespace vexa::gui

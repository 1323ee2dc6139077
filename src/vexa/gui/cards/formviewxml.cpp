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

// Where an element stands, for messages: "formview/notebook/page/field".
std::string elementPath(pugi::xml_node node) {
    std::string path;
    for (; node && node.type() == pugi::node_element; node = node.parent())
        path = path.empty() ? std::string(node.name()) : std::string(node.name()) + "/" + path;
    return path;
}

model::Model* modelOf(persistence::Table& table) { return dynamic_cast<model::Model*>(table.getModel()); }

// A panel painted with a linear gradient.
class GradientPanel : public wxPanel {
public:
    GradientPanel(wxWindow* parent, wxColour from, wxColour to, wxDirection direction)
        : wxPanel(parent, wxID_ANY), from_(from), to_(to), direction_(direction) {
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
    : FormView(parent, std::move(collection)), description_(description) {
    try {
        tooltips_ = getSetting("tooltips").value_or("") == "True";
    } catch (const std::exception& e) {
        debug("The setting tooltips could not be read:", e.what());
    }
    if (pugi::xml_attribute size = description.attribute("size")) {
        try {
            SetVirtualSize(parseSize(size.value()));
        } catch (const DescriptionError& e) {
            fail(description, e.what());
        }
    }
    build(description, this);
    enableFields(false);
    showCurrentRecord();
}

std::string FormViewXml::cardPrefix() const { return format(_I("card of %s"), getTable().getName()); }

void FormViewXml::fail(pugi::xml_node element, const std::string& what) const {
    throw DescriptionError(cardPrefix() + format(_I(", element %s: %s"), elementPath(element), what));
}

std::string FormViewXml::required(pugi::xml_node element, const char* attribute) const {
    pugi::xml_attribute a = element.attribute(attribute);
    if (!a) fail(element, format(_I("the attribute %s is missing"), attribute));
    return a.value();
}

CallText FormViewXml::callText(pugi::xml_node element, const char* attribute) {
    try {
        CallText call = parseCallText(required(element, attribute));
        callTexts_.push_back(call);
        return call;
    } catch (const DescriptionError& e) {
        fail(element, e.what());
    }
}

void FormViewXml::checkCallTexts() const {
    for (const CallText& call : callTexts_) {
        if (!call.target.empty() && call.target != "card")
            throw DescriptionError(cardPrefix() + ": " + format(_I("%s: only card operations can run here"), call.source));
        if (!offers(call.operation))
            throw DescriptionError(cardPrefix() + ": " + format(_I("%s: unknown operation %s"), call.source, call.operation));
    }
}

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

void FormViewXml::build(pugi::xml_node element, wxWindow* parent) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        wxWindow* window = create(child, parent);
        if (!window) continue;
        if (pugi::xml_attribute name = child.attribute("name")) {
            named_[name.value()] = window;
            window->SetName(toWx(name.value()));  // found by name, as scripted runs do
        }
        build(child, window);
    }
}

wxWindow* FormViewXml::create(pugi::xml_node element, wxWindow* parent) {
    const std::string kind = element.name();
    wxWindow* window = nullptr;
    try {
        if (kind == "notebook") {
            window = new wxNotebook(parent, wxID_ANY);
        } else if (kind == "page") {
            auto* notebook = dynamic_cast<wxNotebook*>(parent);
            if (!notebook) fail(element, _I("a page belongs in a notebook"));
            const std::string label = required(element, "label");
            auto* page = new wxPanel(notebook, wxID_ANY);
            // A page's label and visibility are its tab's: an invisible page
            // gets no tab but keeps its fields (applyCommon leaves both alone).
            const pugi::xml_attribute visible = element.attribute("visible");
            if (!visible || parseTruth(visible.value())) notebook->AddPage(page, toWx(_I(label)));
            else page->Hide();
            window = page;
        } else if (kind == "panel") {
            long style = wxTAB_TRAVERSAL;
            if (pugi::xml_attribute s = element.attribute("style")) style = parseWindowStyle(s.value());
            window = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
        } else if (kind == "grpanel") {
            window = new GradientPanel(parent, parseColour(required(element, "colorfrom")),
                                       parseColour(required(element, "colorto")),
                                       parseDirection(required(element, "direction")));
        } else if (kind == "button") {
            const std::string label = required(element, "label");
            const CallText call = callText(element, "onclick");
            auto* button = new wxButton(parent, wxID_ANY, toWx(_I(label)));
            button->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent& e) { runClick(call, &e); });
            window = button;
        } else if (kind == "genbutton" || kind == "genbmptxtbutton") {
            const std::string label = required(element, "label");
            const bool withIcon = kind == "genbmptxtbutton";
            const wxBitmap icon = withIcon ? getIconBitmap(required(element, "image"), 16, 16) : wxNullBitmap;
            const CallText call = callText(element, "onclick");
            auto* button = new GenButton(parent, wxID_ANY, toWx(_I(label)), icon);
            // Hovering: a thin bezel under the mouse, the plain one (none
            // for an icon button) elsewhere.
            if (pugi::xml_attribute hover = element.attribute("hover"); hover && std::string(hover.value()) == "1")
                button->setHoverWidths(1, withIcon ? 0 : 2);
            button->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent& e) { runClick(call, &e); });
            window = button;
        } else if (kind == "staticbox") {
            window = new wxStaticBox(parent, wxID_ANY, toWx(_I(required(element, "label"))), wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE);
        } else if (kind == "statictext") {
            auto* text = new wxStaticText(parent, wxID_ANY, wxString());
            if (element.attribute("onclick")) {
                const CallText call = callText(element, "onclick");
                text->SetForegroundColour(*wxBLUE);
                text->SetFont(text->GetFont().Underlined());
                text->SetCursor(wxCursor(wxCURSOR_HAND));
                auto pressed = std::make_shared<bool>(false);
                text->Bind(wxEVT_LEFT_DOWN, [pressed](wxMouseEvent& e) {
                    *pressed = true;
                    e.Skip();
                });
                text->Bind(wxEVT_LEFT_UP, [this, call, pressed, text](wxMouseEvent& e) {
                    const bool run = *pressed && text->GetClientRect().Contains(e.GetPosition());
                    *pressed = false;
                    if (run) runClick(call, text);
                });
                Bind(wxEVT_LEFT_DOWN, [pressed](wxMouseEvent& e) {
                    *pressed = false;  // a press elsewhere on the card cancels
                    e.Skip();
                });
            }
            window = text;
        } else if (kind == "staticbitmap") {
            wxSize size(32, 32);
            if (pugi::xml_attribute s = element.attribute("iconsize")) size = parseSize(s.value());
            window = new wxStaticBitmap(parent, wxID_ANY,
                                        getIconBitmap(required(element, "image"), size.GetWidth(), size.GetHeight()));
        } else if (kind == "field") {
            window = createField(element, parent, false);
        } else if (kind == "combobox") {
            window = createField(element, parent, true);
        } else if (kind == "hline") {
            const int width = std::stoi(required(element, "width"));
            window = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1), wxLI_HORIZONTAL);
        } else if (kind == "vline") {
            const int height = std::stoi(required(element, "height"));
            window = new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, height), wxLI_VERTICAL);
        } else if (kind == "refereelist") {
            window = createRefereeList(element, parent);
        } else if (kind == "referencefield") {
            window = createReferenceField(element, parent);
        } else if (kind == "iepanel") {
            const std::string site = required(element, "website");
            const std::string name = required(element, "name");
            auto* panel = new BrowserPanel(parent);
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
                panel->goTo(site);
            }
            browserPanels_[name] = panel;
            window = panel;
        } else {
            fail(element, format(_I("unknown element %s"), kind));
        }
    } catch (const DescriptionError& e) {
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

void FormViewXml::applyCommon(pugi::xml_node element, wxWindow* window) {
    try {
        if (pugi::xml_attribute a = element.attribute("position")) window->Move(parsePosition(a.value()));
        if (pugi::xml_attribute a = element.attribute("label"); a && std::string(element.name()) != "page")
            window->SetLabel(toWx(_I(a.value())));
        if (pugi::xml_attribute a = element.attribute("size")) {
            const wxSize size = parseSize(a.value());
            window->SetSize(size);
            window->SetMinSize(size);
        }
        if (pugi::xml_attribute a = element.attribute("backgroundcolor")) {
            if (auto* field = dynamic_cast<FieldCtrl*>(window)) field->setBackgroundColour(parseColour(a.value()));
            else window->SetBackgroundColour(parseColour(a.value()));
        }
        if (pugi::xml_attribute a = element.attribute("color")) window->SetForegroundColour(parseColour(a.value()));
        if (pugi::xml_attribute a = element.attribute("visible"); a && std::string(element.name()) != "page")
            window->Show(parseTruth(a.value()));
        if (pugi::xml_attribute a = element.attribute("font")) window->SetFont(parseFont(a.value()));
        if (auto* button = dynamic_cast<GenButton*>(window)) {
            if (pugi::xml_attribute a = element.attribute("bezel")) button->setBezelWidth(parseWidth(a.value()));
        }
        if (pugi::xml_attribute a = element.attribute("tooltip"); a && tooltips_) window->SetToolTip(toWx(_I(a.value())));
        if (pugi::xml_attribute a = element.attribute("focusind"))
            if (auto* button = dynamic_cast<GenButton*>(window)) button->setUseFocusIndicator(parseTruth(a.value()));
    } catch (const DescriptionError& e) {
        fail(element, e.what());
    }
}

wxWindow* FormViewXml::createField(pugi::xml_node element, wxWindow* parent, bool combo) {
    const std::string column = required(element, "column");
    const std::string type = combo ? std::string("ComboField") : required(element, "type");
    persistence::Table& table = getTable();
    auto found = table.getTypeMap().find(column);
    if (found == table.getTypeMap().end()) fail(element, format(_I("table %s has no column \"%s\""), table.getName(), column));
    if (getField(column)) fail(element, format(_I("hi editor, your xml defined the field %r more than once"), column));

    FieldOptions options;
    if (pugi::xml_attribute style = element.attribute("style")) options.style = parseWindowStyle(style.value());
    options.database = &table.getDatabase();
    if (type == "ComboField") options.userChoicesName = required(element, "userchoicesname");
    if (persistence::Table* related = table.getRelationTable(column)) options.relatedModel = modelOf(*related);
    bool editable = true;
    if (pugi::xml_attribute e = element.attribute("editable")) editable = parseTruth(e.value());

    FieldCtrl* field = gui::createField(type, parent, found->second, options);
    addField(column, field, editable);
    if (editable) editableColumns_.push_back(column);
    if (element.attribute("onenter")) {
        const CallText call = callText(element, "onenter");
        fieldCalls_.push_back(field->addEnterListener([this, call](FieldCtrl& f) { runCall(call, &f); }));
    }
    if (element.attribute("onleave")) {
        const CallText call = callText(element, "onleave");
        fieldCalls_.push_back(field->addLeaveListener([this, call](FieldCtrl& f) { runCall(call, &f); }));
    }
    return field;
}

wxWindow* FormViewXml::createRefereeList(pugi::xml_node element, wxWindow* parent) {
    const std::string tableName = required(element, "table");
    const std::string column = required(element, "column");
    persistence::Table& table = getTable();
    persistence::Table* referring = nullptr;
    for (const persistence::Table::Referee& referee : table.getReferees())
        if (referee.column == column && referee.table->getName() == tableName) referring = referee.table;
    if (!referring)
        fail(element, format(_I("Couldn't find relation from %s.%s to table %s"), tableName, column, table.getName()));
    model::Model* referringModel = modelOf(*referring);
    if (!referringModel) fail(element, format(_I("table %s has no model"), tableName));

    persistence::ConditionList conditions;
    if (pugi::xml_attribute list = element.attribute("conditionlist")) {
        for (const ConditionDescription& c : parseConditionList(list.value())) {
            persistence::Table& conditionTable = table.getDatabase().getTableByName(c.table);
            auto type = conditionTable.getTypeMap().find(c.column);
            if (type == conditionTable.getTypeMap().end())
                fail(element, format(_I("table %s has no column \"%s\""), c.table, c.column));
            Value value;
            if (c.value.isText()) value = type->second->fromString(std::get<std::string>(c.value.value));
            else if (c.value.isInteger()) value = std::get<std::int64_t>(c.value.value);
            else if (c.value.isTruth()) value = std::get<bool>(c.value.value);
            conditions.push_back(persistence::Condition::create(c.operatorName, c.table, c.column, value));
        }
    }
    std::string doubleClick;
    if (element.attribute("ondoubleclick")) doubleClick = callText(element, "ondoubleclick").source;
    auto* list = new RefereeListView(parent, getCollectionPtr(), *referringModel, column, conditions, doubleClick);
    list->setOpenCardHandler([this](const std::string& url, std::int64_t) {
        Frame* frame = getParentFrame();
        if (!frame) throw StateError("no main window");
        frame->select(url);
    });
    if (!doubleClick.empty()) {
        const CallText call = parseCallText(doubleClick);
        list->setDoubleClickHandler([this, call](RefereeListView& l) { runClick(call, &l); });
    }
    addRefereeList(tableName + "." + column, list);
    return list;
}

wxWindow* FormViewXml::createReferenceField(pugi::xml_node element, wxWindow* parent) {
    const std::string relation = required(element, "relation");
    const std::string column = required(element, "column");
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

/*
 * Runs the menu pages: the constructors register operations by name, and each handler checks its
 * argument count before it calls a method. The methods act on other views of the main window,
 * found through the parent frame and a table name, and not on a record of the menu itself.
 * Commands on a chosen record follow much the same path: check what is needed, let the user choose
 * a record, show it, then run an operation of its card. Showing comes before running, since
 * runCardCommand hands the card an operation name but no record id. A cancelled dialog ends a
 * command quietly.
 */
#include "stdapp/menu/formviewmenu.h"

#include <filesystem>

#include <wx/toolbar.h>

#include "stdapp/adres/land.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::menu {

namespace gui = vexa::gui;
namespace persistence = vexa::persistence;
using vexa::format;

namespace {

// The tables whose cards make letters and notes for a found record.
bool isRelationTable(const std::string& table) {
    return table == "Persoon" || table == "Instantie" || table == "Functie";
}

// A column the table lacks, a column without a value and one that holds no text all give "", so
// callers need only one test. The hasColumn check comes first so that get is not asked for an
// unknown column.
std::string textOf(const persistence::DBObject& record, const std::string& column) {
    if (!record.getTable().hasColumn(column)) return {};
    const vexa::Value value = record.get(column);
    return value.isText() ? value.asText() : std::string();
}

}  // namespace

// ---- FormViewMenu ------------------------------------------------------------------

FormViewMenu::FormViewMenu(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                           pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    // The handlers capture `this`, so they may be called only while this form exists.
    addOperation("gotoMenu", [this](const gui::CallContext& c) {
        c.expectCount(1);
        gotoMenu(c.text(0));
    });
    addOperation("find", [this](const gui::CallContext& c) {
        c.expectCount(1);
        find(c.text(0));
    });
    addOperation("newRecord", [this](const gui::CallContext& c) {
        c.expectCount(1);
        newRecord(c.text(0));
    });
}

void FormViewMenu::onAfterOpenApp() { hideViewToolBar(true); }

// Returns null both without a parent frame and without a view of `table`, and logs either case;
// callers have to test the result before they use it.
gui::TableView* FormViewMenu::tableView(const std::string& table) const {
    gui::Frame* frame = getParentFrame();
    gui::TableView* view = frame ? frame->getTableView(table) : nullptr;
    if (!view) vexa::debug(format("The menu of %s finds no view of %s", getTable().getName(), table));
    return view;
}

// True means the command must stop, and the user has been told why. A missing view gives false, as
// there is no card in edit mode to protect. `message` is the untranslated text and needs two %s,
// both filled with the translated table name: for "Persoon" left untranslated, the search message
// reads "You can not search a Persoon while Persoon is in editmode".
bool FormViewMenu::refuseWhileEditing(const std::string& table, const std::string& message) const {
    gui::TableView* view = tableView(table);
    if (!view || !view->getCollection().getState().isEditState()) return false;
    gui::errormessage(format(_I(message), _I(table), _I(table)), _I("Error"));
    return true;
}

// Lets the user find one record of `table` and returns it, or null when the dialog is cancelled or
// has no current record. `conditions` only preset the search; when empty, the dialog keeps its own
// start.
std::shared_ptr<persistence::DBObject> FormViewMenu::chooseRecord(const std::string& table, const std::string& title,
                                                                  persistence::ConditionList conditions) {
    vexa::model::Model& found = getModelByName(table);
    gui::FindDialog dialog(wxGetTopLevelParent(this), found, found.getFindMethods(), false, title);
    if (!conditions.empty()) dialog.setInitialConditions(std::move(conditions));
    std::shared_ptr<persistence::DBObject> record;
    // Fetched while the dialog still exists; the shared pointer then keeps the record alive after
    // the dialog is destroyed on return.
    if (dialog.ShowModal() == wxID_OK) record = dialog.getCollection().getCurrentObject();
    return record;
}

void FormViewMenu::showRecord(const std::string& table, std::int64_t id) {
    gui::Frame* frame = getParentFrame();
    if (!frame) return;
    frame->select(gui::tableViewUrl(table));
    if (gui::TableView* view = frame->getTableView(table)) {
        vexa::model::Collection& shown = view->getCollection();
        // A record outside the collection on view leaves the current one as it is; the page has
        // been switched to the table's view all the same.
        if (shown.contains(id)) shown.setCurrentNumberById(id);
    }
}

// Returns true once the call has been handed to the card, which says nothing about its outcome;
// false means that there is no view or that the card does not offer the operation.
bool FormViewMenu::runCardCommand(const std::string& table, const std::string& operation) {
    gui::TableView* view = tableView(table);
    if (!view) return false;
    gui::FormView& card = view->getFormView();
    if (!card.offers(operation)) {
        vexa::debug(format("The card of %s offers no %s: its view is shown", table, operation));
        return false;
    }
    gui::CallText call;
    call.operation = operation;
    // Gives the call the text it would have when written out, such as "addNotitie()", with no
    // arguments.
    call.source = operation + "()";
    card.runCall(call);
    return true;
}

void FormViewMenu::gotoMenu(const std::string& table) {
    if (gui::Frame* frame = getParentFrame()) frame->select(gui::tableViewUrl(table));
}

void FormViewMenu::find(const std::string& table) {
    // Asked before the dialog opens, so the user does not search first and hear of the refusal
    // afterwards.
    if (refuseWhileEditing(table, "You can not search a %s while %s is in editmode")) return;
    if (auto record = chooseRecord(table)) showRecord(table, record->getId());
}

// Starts a new record on the table's own card and returns whether that worked. The cursor goes to
// `focusField` if the card has it, else to the field of the first column; with an empty
// `focusField` and `focusFirst` false it is not moved.
bool FormViewMenu::newRecord(const std::string& table, const std::string& focusField, bool focusFirst) {
    gui::Frame* frame = getParentFrame();
    gui::TableView* view = tableView(table);
    if (!frame || !view) return false;
    frame->select(gui::tableViewUrl(table));
    // Comes after select on purpose of order: a card already in edit mode is brought into view,
    // and its unfinished entry is left alone.
    if (view->getCollection().getState().isEditState()) return false;
    if (!view->newRecord()) return false;
    gui::FormView& card = view->getFormView();
    gui::FieldCtrl* focus = focusField.empty() ? nullptr : card.getField(focusField);
    if (!focus && (focusFirst || !focusField.empty())) {
        const auto& columns = card.getTable().getColumnNames();
        // The first column need not have a field on the card, so `focus` can still be null
        // afterwards and is tested again below.
        if (!columns.empty()) focus = card.getField(columns.front());
    }
    if (focus) focus->SetFocus();
    return true;
}

// ---- FormViewHoofdmenu -------------------------------------------------------------

FormViewHoofdmenu::FormViewHoofdmenu(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                     pugi::xml_node description)
    : FormViewMenu(parent, std::move(collection), description) {
    // The base constructor has already registered this name for one argument. This handler takes
    // an optional second one, the field to focus, and goes through the permission check.
    addOperation("newRecord", [this](const gui::CallContext& c) {
        c.expectCount(1, 2);
        newRecordChecked(c.text(0), c.count() > 1 ? c.text(1) : std::string());
    });
    addOperation("newFunctie", [this](const gui::CallContext& c) {
        c.expectCount(0);
        newFunctie();
    });
    addOperation("newCorrespondence", [this](const gui::CallContext& c) {
        c.expectCount(1);
        newCorrespondence(c.text(0));
    });
    addOperation("email", [this](const gui::CallContext& c) {
        c.expectCount(1);
        email(c.text(0));
    });
    addOperation("findCorrespondence", [this](const gui::CallContext& c) {
        c.expectCount(0);
        findCorrespondence();
    });
    addOperation("newNote", [this](const gui::CallContext& c) {
        c.expectCount(1);
        newNote(c.text(0));
    });
    addOperation("openHelp", [this](const gui::CallContext& c) {
        c.expectCount(0);
        openHelp();
    });
}

bool FormViewHoofdmenu::newRecordChecked(const std::string& table, const std::string& focusField) {
    // The permission is asked for the table named in the call, so "Land" is checked as
    // TABLE_NEW_RECORD on "Land" with the action text "Add Land". Nothing is selected or opened
    // when it is refused.
    if (!checkBeforeAction({ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", table})}, "Add " + table))
        return false;
    return newRecord(table, focusField, true);
}

// A position is made from the card of its organisation: the user first picks the organisation, and
// that card's addFunctie does the rest.
void FormViewHoofdmenu::newFunctie() {
    if (!checkBeforeAction({ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Functie"})}, "Add Function")) return;
    auto organisation = chooseRecord("Instantie", _I("Select a company"));
    if (!organisation) return;
    showRecord("Instantie", organisation->getId());
    runCardCommand("Instantie", "addFunctie");
}

// The checks run from cheap to costly for the user: table, template folder and edit state are
// settled before the search dialog opens, so no choice is made in vain.
void FormViewHoofdmenu::newCorrespondence(const std::string& table) {
    if (!isRelationTable(table)) {
        vexa::debug(format("newCorrespondence: no letters to a %s", table));
        return;
    }
    const std::string templates = vexa::getSetting("sjabloonpath").value_or("");
    std::error_code error;
    // The empty test stands first, so absolute is not called on an empty path. With the
    // error_code, a folder that cannot be examined counts as missing.
    if (templates.empty() || !std::filesystem::is_directory(std::filesystem::absolute(templates), error)) {
        gui::errormessage(format(_I("Can't find template path %s. Please set the correct template path in the "
                                    "settings dialog."),
                                 templates),
                          _I("Error finding template"));
        return;
    }
    if (refuseWhileEditing(table, "You can not add a correspondence to a %s while %s is in editmode")) return;
    auto record = chooseRecord(table, format(_I("Select a %s"), _I(table)));
    if (!record) return;
    showRecord(table, record->getId());
    runCardCommand(table, "addCorrespondentie");
}

void FormViewHoofdmenu::email(const std::string& table) {
    if (refuseWhileEditing(table, "You can not send an e-mail to a %s while %s is in editmode")) return;
    // Presets the search to records with an e-mail column that is not empty, so the user starts
    // from those that can be written to.
    auto record = chooseRecord(table, {}, {persistence::Condition::isNotEmpty(table, "email")});
    if (!record) return;
    showRecord(table, record->getId());
    const std::string address = vexa::trim(textOf(*record, "email"));
    // Still needed after the preset search: an address of blanks only is trimmed to "" here, and
    // the conditions are only the dialog's starting point.
    if (address.empty()) {
        gui::errormessage(format(_I("This %s has no e-mail"), _I(table)), _I("Mail problem"));
        return;
    }
    if (!vexa::openWithDesktop("mailto:" + address)) gui::errormessage(_I("Can't find email client"), _I("Error"));
}

// Opens the file of a chosen letter by following its id_document to the Document record and that
// record's subdir and filename to a path. Each link is tested in turn, and a broken one ends the
// command with its own message.
void FormViewHoofdmenu::findCorrespondence() {
    auto letter = chooseRecord("Correspondentie");
    if (!letter) return;
    const vexa::Value documentId = letter->get("id_document");
    if (!documentId.isInt()) {
        gui::errormessage(_I("Error: no document specified in record"), _I("Error"));
        return;
    }
    std::shared_ptr<persistence::DBObject> document;
    try {
        document = getTableByName("Document").getObjectById(documentId.asInt());
    } catch (const std::exception& e) {
        vexa::debug("findCorrespondence: the document cannot be read:", e.what());
        // The user gets the same message as for a letter without a document; the log line above
        // tells the two apart.
        gui::errormessage(_I("Error: no document specified in record"), _I("Error"));
        return;
    }
    const std::string filename = textOf(*document, "filename");
    if (filename.empty()) {
        gui::errormessage(_I("Error: file field in document is empty"), _I("Error"));
        return;
    }
    std::filesystem::path file = vexa::getSetting("documentpath").value_or("");
    // The subfolder is optional. With documentpath "docs", subdir "2020" and filename "a.doc" the
    // path is docs/2020/a.doc; without a subdir it is docs/a.doc.
    if (const std::string subdir = textOf(*document, "subdir"); !subdir.empty()) file /= subdir;
    file /= filename;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        gui::errormessage(format(_I("Error: file %s does not exist"), file.string()), _I("Error"));
        return;
    }
    // The file exists at this point, so a failure here concerns the desktop's opening of it.
    if (!vexa::openWithDesktop(file.string()))
        gui::errormessage(format(_I("Error while opening file: %s"), file.string()), _I("Word Error"));
}

void FormViewHoofdmenu::newNote(const std::string& table) {
    if (!checkBeforeAction({ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Notitie"})}, "Add Note")) return;
    // Employees have notes as well, though they are no relation table and get no letters; hence
    // the wider test than in newCorrespondence.
    if (!isRelationTable(table) && table != "Medewerker") {
        vexa::debug(format("newNote: the card of %s has no notes", table));
        return;
    }
    if (refuseWhileEditing(table, "You can not add a note to a %s while %s is in editmode")) return;
    auto record = chooseRecord(table);
    if (!record) return;
    showRecord(table, record->getId());
    runCardCommand(table, "addNotitie");
}

void FormViewHoofdmenu::openHelp() { gui::vexaHelp(); }

// ---- the other menus ---------------------------------------------------------------

FormViewHulptabellen::FormViewHulptabellen(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                           pugi::xml_node description)
    : FormViewMenu(parent, std::move(collection), description) {
    // Registers newRecord again after the base constructor, here with `focusFirst` set, so that
    // the cursor goes to the field of the first column.
    addOperation("newRecord", [this](const gui::CallContext& c) {
        c.expectCount(1);
        newRecord(c.text(0), {}, true);
    });
}

// Adds no operations of its own: gotoMenu, find and newRecord from the base constructor are what
// this menu offers.
FormViewOverig::FormViewOverig(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                               pugi::xml_node description)
    : FormViewMenu(parent, std::move(collection), description) {}

FormViewForum::FormViewForum(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                             pugi::xml_node description)
    : FormViewMenu(parent, std::move(collection), description) {
    addOperation("openForum", [this](const gui::CallContext& c) {
        c.expectCount(0);
        openForum();
    });
}

void FormViewForum::openForum() {
    gui::Frame* frame = getParentFrame();
    if (!frame) return;
    const std::string url = gui::panelViewUrl(kForumPanel);
    // The page is looked up before it is selected, so a main window without a forum page stays
    // where it is and only a log line is written.
    if (frame->getView(url))
        frame->select(url);
    else
        vexa::debug("The main window has no forum page", url);
}

}  // namespace stdapp::menu

// The employee card's commands on its tasks page: the employee's notes (the
// shared note commands), hours, projects and correspondence, and the notes
// reports.
#include <map>

#include <wx/notebook.h>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/cardfields.h"
#include "stdapp/medewerker/formviewmedewerker.h"
#include "stdapp/medewerker/medewerkerlijsten.h"
#include "stdapp/medewerker/medewerkerrapport.h"
#include "stdapp/rapport.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::medewerker {

namespace {

namespace gui = vexa::gui;
using vexa::format;

// Keys of the card's linked lists, written as the table, a dot and its column that refers to the
// employee. They must match the keys of getRefereeLists exactly: a key that is not found is
// treated as a list the card does not have.
constexpr const char* kNotes = "Notitie.id_medewerker";
constexpr const char* kHours = "Uren.id_medewerker";
constexpr const char* kProjects = "Project.id_medewerker";
constexpr const char* kLetters = "Correspondentie.id_medewerker";

// Searches depth first and answers the first notebook found, or null. A child that is a notebook
// itself is taken before its own children are searched, so a notebook nested inside another one is
// not reached through it.
wxNotebook* findNotebook(wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        if (auto* book = dynamic_cast<wxNotebook*>(child)) return book;
        if (wxNotebook* inner = findNotebook(*child)) return inner;
    }
    return nullptr;
}

}  // namespace

// Runs once, from the constructor. It registers the shared note operations first, then the card's
// own commands, and finally gives the lists their columns.
void FormViewMedewerker::offerListCommands() {
    for (auto& [name, operation] : notitie::noteOperations(*this, notitie::NoteCard::Medewerker))
        addOperation(name, std::move(operation));
    // Each operation name is paired with a member function, so a new command without arguments
    // needs only one more line here.
    const std::pair<const char*, void (FormViewMedewerker::*)()> commands[] = {
        {"addUren", &FormViewMedewerker::addUren},
        {"editUren", &FormViewMedewerker::editUren},
        {"removeUren", &FormViewMedewerker::removeUren},
        {"addProject", &FormViewMedewerker::addProject},
        {"editProject", &FormViewMedewerker::editProject},
        {"removeProject", &FormViewMedewerker::removeProject},
        {"openCorrespondentieDocument", &FormViewMedewerker::openCorrespondentieDocument},
        {"overzichtNotities", &FormViewMedewerker::overzichtNotities},
        {"overzichtNotitiesPrint", &FormViewMedewerker::overzichtNotitiesPrint},
        {"unfinishedByDate", &FormViewMedewerker::unfinishedByDate},
    };
    for (const auto& [name, method] : commands)
        addOperation(name, [this, method = method](const gui::CallContext& c) {
            c.expectCount(0);
            (this->*method)();
        });
    // The lists show the names behind the links rather than their ids; a
    // user's own list configuration replaces these later.
    const std::pair<const char*, std::vector<std::string>> columns[] = {
        {kNotes, {"datum", "onderwerp", "datum_af", "status", "id_gemaakt_door.inlognaam"}},
        {kHours, {"datum", "id_project.naam", "activiteit", "uren"}},
        {kProjects, {"projectnummer", "naam"}},
        {kLetters, {"datum", "betreft", "soort"}},
    };
    // A list the card does not have is skipped. The two headings are handed to every list found,
    // although of the columns set here the first occurs only in the notes and the second only in
    // the hours.
    for (const auto& [key, names] : columns)
        if (auto found = getRefereeLists().find(key); found != getRefereeLists().end()) {
            found->second->setColumnNames(names);
            found->second->resetColumnWidths();
            found->second->setUserColumnNames({{"id_gemaakt_door.inlognaam", "Gemaakt door"},
                                               {"id_project.naam", "Project"}});
        }
}

// Null when the card has no letters list, so a caller has to test the answer.
gui::RefereeListView* FormViewMedewerker::getRefereeListForCorrespondentie() {
    auto found = getRefereeLists().find(kLetters);
    return found == getRefereeLists().end() ? nullptr : found->second;
}

// Empty both when the card has no such list and when the list has no current record; the callers
// do nothing in either case.
std::optional<std::int64_t> FormViewMedewerker::listCurrent(const std::string& key) const {
    auto found = getRefereeLists().find(key);
    return found == getRefereeLists().end() ? std::nullopt : found->second->getCollection().getCurrentId();
}

// An index past the last page is ignored, as is a card without a notebook, so callers need not
// know how the card is laid out.
void FormViewMedewerker::showPage(std::size_t index) {
    if (wxNotebook* book = findNotebook(*this); book && index < book->GetPageCount()) book->SetSelection(index);
}

// ---- hours -----------------------------------------------------------------------------------

bool FormViewMedewerker::refuseForHours(const std::string& verb) {
    // The verb is the key into both maps, and at() throws std::out_of_range for a verb that is not
    // in them, so a new verb needs a line in each. The maps are built once; _I is applied at each
    // use.
    static const std::map<std::string, const char*> unsaved{
        {"add", _N("You cannot add hours while in editmode, save card first")},
        {"edit", _N("You cannot edit hours while in editmode, save card first")},
        {"remove", _N("You cannot remove hours while in editmode, save card first")},
    };
    static const std::map<std::string, const char*> otherEditing{
        {"add", _N("You can not add %s while %s is in editmode")},
        {"edit", _N("You can not edit %s while %s is in editmode")},
        {"remove", _N("You can not remove %s while %s is in editmode")},
    };
    // The card's own edit state is tested first, so its message wins when the hours are being
    // edited as well.
    if (getState().isEditState()) {
        gui::errormessage(this, _I(unsaved.at(verb)), _I("Unsaved card"));
        return true;
    }
    const vexa::model::Collection* hours = shownCollection("Uren");
    // Without a shown hours collection there is nothing that could be in edit, and the command may
    // go on.
    if (hours && hours->getState().isEditState()) {
        gui::errormessage(this, format(_I(otherEditing.at(verb)), _I("Hours"), _I("Hours")), _I("Error"));
        return true;
    }
    return false;
}

// Creates the hours card first, prefilled with the employee, the author and today's date, and only
// then lets the user find a project. The dialog opens last, when all the values known beforehand
// are in its fields.
void FormViewMedewerker::addUren() {
    if (refuseForHours("add")) return;
    auto employee = getCollection().getCurrentObject();
    if (!employee) {
        gui::errormessage(this, _I("Error: No employee selected. Can't add hours."), _I("Report"));
        return;
    }
    RecordDialog dialog = maakKoppelingKaartDialog("Uren", "id_medewerker", employee);
    if (!dialog) return;
    gui::FormView& hours = dialog->getCard();
    const auto author = currentAuthor().employeeId;
    // Without an employee behind the current author the field gets an empty value.
    setCardField(hours, "id_gemaakt_door", author ? vexa::Value(*author) : vexa::Value(), false);
    setCardField(hours, "datum", notitie::todayText(), true);
    focusCardField(hours, "uren");

    bool ok = false;
    std::optional<std::int64_t> project;
    {
        // The finder is gone before the hours dialog opens.
        vexa::model::Model& projects = getModelByName("Project");
        gui::FindDialog find(wxGetTopLevelParent(this), projects, projects.getFindMethods(), false,
                             _I("Select a project"));
        // ok tells a cancelled search apart from one confirmed without a current project; both
        // leave project empty.
        ok = find.ShowModal() == wxID_OK;
        if (ok) project = find.getCollection().getCurrentId();
    }
    // Three outcomes: a chosen project is filled in, a confirmed search without a project gives a
    // message, and a cancelled search passes silently. The hours dialog opens after each of them,
    // so the project can still be left open at this point.
    if (project) setCardField(hours, "id_project", *project, false);
    else if (ok) gui::errormessage(this, _I("Error: Cannot open project"), _I("Report"));
    dialog->ShowModal();
}

void FormViewMedewerker::editUren() {
    if (refuseForHours("edit")) return;
    const auto id = listCurrent(kHours);
    // Without a current hours record the command ends silently.
    if (!id) return;
    if (RecordDialog dialog = editTabel("Uren", *id, {"id_project", "id_gemaakt_door"})) dialog->ShowModal();
}

void FormViewMedewerker::removeUren() {
    if (refuseForHours("remove")) return;
    // The list's key tells removeRefereeCard which linked records are meant, so no id is looked up
    // here as editUren does.
    removeRefereeCard(kHours, "hours");
}

// ---- projects --------------------------------------------------------------------------------

void FormViewMedewerker::addProject() {
    // The conditions are given by name, those with arguments as an ActionCheck. Creating a project
    // asks for the permission on new records, while editing one and taking the employee off one
    // ask for the edit permission.
    if (!checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                            ActionCheck("otherCollectionNotEditing", {"Project"}),
                            ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Project"})},
                           std::string("Add Project")))
        return;
    // The dialog converts to false when no card could be made, and then nothing opens. The focus
    // is set before ShowModal, which returns only after the dialog is closed.
    if (RecordDialog dialog = maakKoppelingKaartDialog("Project", "id_medewerker")) {
        focusCardField(dialog->getCard(), "naam");
        dialog->ShowModal();
    }
}

void FormViewMedewerker::editProject() {
    if (!checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                            ActionCheck("otherCollectionNotEditing", {"Project"}),
                            ActionCheck("permissionCheck", {"TABLE_EDIT_RECORD", "Project"}),
                            ActionCheck("refereeListNotEmpty", {kProjects})},
                           std::string("Edit Project")))
        return;
    // The id is optional even after the check for a filled list, so it is tested before it is
    // used.
    const auto id = listCurrent(kProjects);
    if (!id) return;
    if (RecordDialog dialog = editTabel("Project", *id)) dialog->ShowModal();
}

void FormViewMedewerker::removeProject() {
    // Taking the employee off a project changes the project, it does not
    // delete it: the edit privilege decides.
    if (!checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                            ActionCheck("otherCollectionNotEditing", {"Project"}),
                            ActionCheck("permissionCheck", {"TABLE_EDIT_RECORD", "Project"}),
                            ActionCheck("refereeListNotEmpty", {kProjects})},
                           std::string("Delete Project")))
        return;
    // The id is fetched before the question is asked, so the project released is the one that was
    // current when the command started.
    const auto id = listCurrent(kProjects);
    if (!id) return;
    if (gui::questionmessage(this, _I("Do you want to remove this employee from the project?"), _I("Delete")) !=
        gui::Button::Yes)
        return;
    // releaseProject receives this string by name and the message for a locked project shows it,
    // so it is declared outside the call. Any result other than Locked ends without a message; an
    // exception is logged and reported.
    std::string holder;
    try {
        if (releaseProject(getTableByName("Project"), *id, holder) == ProjectRelease::Locked)
            gui::errormessage(this, format(_I("The project is being edited by %s. Try again later."), holder),
                              _I("Record locked"));
    } catch (const std::exception& e) {
        vexa::debug("EMPLOYEE: the employee could not be taken off project", *id, e.what());
        gui::errormessage(this, _I("The employee could not be removed from the project."), _I("Error"));
    }
}

// ---- correspondence --------------------------------------------------------------------------

void FormViewMedewerker::openCorrespondentieDocument() {
    // Each step that fails shows its own message and returns, so the word processor is started
    // only after the card's state, the settings and the document's location have been accepted.
    if (getState().isEditState()) {
        gui::errormessage(this, _I("You cannot open a correspondence document while in editmode, save card first"),
                          _I("Unsaved card"));
        return;
    }
    const auto settings = correspondentie::readDocumentSettings();
    // Tested before the list is consulted, so the user gets this message even when no letter is
    // current.
    if (settings.externalfolder) {
        gui::errormessage(this, _I("This function is not supported with personal folder enabled."),
                          _I("Personal Folder"));
        return;
    }
    const auto letter = listCurrent(kLetters);
    if (!letter) return;
    const DocumentLocation location = locateEmployeeDocument(getTable().getDatabase(), *letter, settings);
    if (location.refusal) {
        // The refusal is translated first and searched for %s afterwards, because the translated
        // text is what gets formatted. A text with the placeholder receives the file's path; one
        // without it is shown as it is.
        const std::string message = _I(location.refusal->message);
        gui::errormessage(this,
                          message.find("%s") != std::string::npos ? format(message, location.file.string()) : message,
                          _I(location.refusal->title));
        return;
    }
    // Declared outside the try block because the next block uses it too. Starting and opening have
    // separate handlers, so that a missing word processor and an unreadable file give different
    // messages.
    std::unique_ptr<vexa::exchange::DocumentWordProcessor> word;
    try {
        word = correspondentie::startWordProcessor();
        word->setVisible(true);
    } catch (const std::exception& e) {
        vexa::debug("EMPLOYEE: the word processor could not be started:", e.what());
        gui::errormessage(this, _I("Error while creating file. No Word installed?"), _I("Word Error"));
        return;
    }
    try {
        // A failure here is reported with the path, but the word processor was already made
        // visible and this function does not close it.
        word->open(location.file).activate();
    } catch (const std::exception& e) {
        vexa::debug("EMPLOYEE: the document could not be opened:", location.file.string(), e.what());
        gui::errormessage(this, format(_I("Error while opening file: %s"), location.file.string()), _I("Word Error"));
    }
}

// ---- notes reports ---------------------------------------------------------------------------

void FormViewMedewerker::overzichtNotities() {
    // ok is false when the user backs out, which ends the command silently; a confirmed choice
    // without any employees gets a message instead.
    const PrintArguments arguments = getPrintArguments(this, getCollection(), _I("Overview"));
    if (!arguments.ok) return;
    if (arguments.ids.empty()) {
        gui::errormessage(this, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    // The report follows the sort column of the default notes collection, so it matches the order
    // the user set there. The date column serves when that collection does not exist or has no
    // sort column.
    std::string sortColumn = "datum";
    if (auto notes = getModelByName("Notitie").getCollectionByName("default"))
        if (!notes->getSortColumnName().empty()) sortColumn = notes->getSortColumnName();
    vexa::persistence::Database& database = getTable().getDatabase();
    gui::printData(employeeNotesReport(readEmployeeNotes(database, arguments.ids, sortColumn), getTable().getName(),
                                       arguments.subtitle, reportDate(std::time(nullptr))),
                   this);
}

void FormViewMedewerker::overzichtNotitiesPrint() {
    const auto employee = getCollection().getCurrentId();
    gui::RefereeListView* list = getRefereeListForNotitie();
    // The ids stay empty when there is no current employee or no notes list, so the test below
    // covers those cases as well as an empty list. Past that test employee is known to hold a
    // value, which the title of the report relies on.
    const std::vector<std::int64_t> ids =
        employee && list ? list->getCollection().getIdList() : std::vector<std::int64_t>{};
    if (ids.empty()) {
        gui::errormessage(this, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    vexa::persistence::Database& database = getTable().getDatabase();
    gui::printData(noteRowsReport(readNoteRows(database, ids), "Notities voor: " + employeeName(database, *employee),
                                  "", reportDate(std::time(nullptr))),
                   this);
}

// Gives the shared notes command the name under which this card offers it; onAfterOpenApp calls it
// too, after showing the tasks page.
void FormViewMedewerker::unfinishedByDate() { showNotesOfToday(); }

}  // namespace stdapp::medewerker

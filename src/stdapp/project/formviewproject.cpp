/*
 * Runs the project card and the store check of the hours card. Commands registered by name in the
 * constructor act on the card's current project and on the current row of its linked lists: hours,
 * participants, notes and correspondence. Most of them first refuse while a card is being edited,
 * then open a dialog with the project link filled in. Storing and deleting call rule functions
 * outside the card, which get plain values or ids, while the card does the asking, the messages
 * and the focus. Document files are found through the correspondence record, so a path must be
 * worked out before that record goes.
 */
#include "stdapp/project/formviewproject.h"

#include <filesystem>
#include <map>

#include "stdapp/cardfields.h"
#include "stdapp/notitie/notitiecommands.h"
#include "stdapp/project/projectregels.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/tableview/calltext.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::project {

namespace {

namespace gui = vexa::gui;
using vexa::format;

// The two arrays run in parallel and follow the order Company, Person, Position offered in the
// dialogs, so an answer's index picks both table and column: 1 gives Persoon and id_persoon.
// Changing one order means changing them all, as well as the tests on index 2 for a position.
const char* const kRelationTables[] = {"Instantie", "Persoon", "Functie"};
const char* const kRelationColumns[] = {"id_instantie", "id_persoon", "id_functie"};

// Fills the organisation and person of a new record from position `positionId`.
void fillFromPosition(FormViewStdapp& owner, gui::FormView& card, std::int64_t positionId) {
    // The links are copied from the stored position, so the new record names the same organisation
    // and person as the position it refers to.
    auto position = owner.getTableByName("Functie").getObjectById(positionId);
    setCardField(card, "id_instantie", position->get("id_instantie"));
    setCardField(card, "id_persoon", position->get("id_persoon"));
}

// A setting that is absent and one that cannot be read both give an empty text; only the failed
// read is logged. Callers therefore need no exception handling of their own, but cannot tell the
// two cases apart.
std::string settingText(const std::string& name) {
    try {
        return vexa::getSetting(name).value_or("");
    } catch (const std::exception& e) {
        vexa::debug(format("The setting %s could not be read:", name), e.what());
        return "";
    }
}

}  // namespace

FormViewProject::FormViewProject(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    for (auto& [name, operation] : notitie::noteOperations(*this, notitie::NoteCard::Project))
        addOperation(name, std::move(operation));
    // Each name is paired with a member function that takes no arguments, so one loop below can
    // register them all. A new command needs a line here, or a call by its name will not reach the
    // method.
    const std::pair<const char*, void (FormViewProject::*)()> commands[] = {
        {"addNotitie", &FormViewProject::addNotitie},
        {"addUren", &FormViewProject::addUren},
        {"editUren", &FormViewProject::editUren},
        {"removeUren", &FormViewProject::removeUren},
        {"addDeelnemer", &FormViewProject::addDeelnemer},
        {"editDeelnemer", &FormViewProject::editDeelnemer},
        {"removeDeelnemer", &FormViewProject::removeDeelnemer},
        {"openDoorgekoppeldeKaartBijProject", &FormViewProject::openDoorgekoppeldeKaartBijProject},
        {"addCorrespondentie", &FormViewProject::addCorrespondentie},
        {"openCorrespondentie", &FormViewProject::openCorrespondentie},
        {"removeCorrespondentie", &FormViewProject::removeCorrespondentie},
    };
    // The lists show the names behind the links rather than their ids; a
    // user's own list configuration replaces these later.
    const std::pair<const char*, std::vector<std::string>> columns[] = {
        {"Project_Koppeling.id_project",
         {"id_instantie.naam", "id_persoon.naam_volledig_informeel", "id_functie.functie", "opmerking"}},
        {"Uren.id_project", {"datum", "id_medewerker.inlognaam", "activiteit", "uren"}},
        {"Notitie.id_project", {"datum", "onderwerp", "datum_af", "status", "id_medewerker.inlognaam"}},
    };
    // A list is looked up by its table and the column that links it to the project. A card
    // description without that list is no error: its entry is passed over.
    for (const auto& [key, names] : columns)
        if (auto found = getRefereeLists().find(key); found != getRefereeLists().end())
        {
            found->second->setColumnNames(names);
            found->second->setUserColumnNames({{"id_instantie.naam", "Organisatie"},
                                               {"id_persoon.naam_volledig_informeel", "Persoon"},
                                               {"id_functie.functie", "Functie"},
                                               {"id_medewerker.inlognaam", "Medewerker"}});
        }
    // The member pointer is copied into the lambda, because the operation outlives this
    // constructor and its local array. The init-capture is also needed because C++17 does not let
    // a lambda capture a structured binding directly.
    for (const auto& [name, method] : commands)
        addOperation(name, [this, method = method](const gui::CallContext& c) {
            c.expectCount(0);
            (this->*method)();
        });
}

void FormViewProject::onNew() {
    FormViewStdapp::onNew();
    focusCardField(*this, "naam");
}

// The rules work on a copy of the field values, which reaches the card only after they accept. On
// a refusal the derived values are dropped, the message is shown and the focus goes to the field
// the rules name, so the user continues with what was typed.
bool FormViewProject::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    ValuesMap values = getFieldValues();
    ProjectStoreContext context;
    context.database = &getTable().getDatabase();
    context.uniqueName = settingHasValue("Projects_Unique_Name", "True");
    context.ownId = getCollection().getEditedId();
    setChangeDate();
    // The copy was taken before setChangeDate put the stamps on the card. Without these two lines
    // the rules would see the old stamps, and setFieldValues would write them back over the new
    // ones.
    values["datum_gewijzigd"] = getFieldValues()["datum_gewijzigd"];
    values["datum_aangemaakt"] = getFieldValues()["datum_aangemaakt"];
    const auto refusal = projectStoreRules(values, context);
    if (refusal) {
        gui::errormessage(this, _I(refusal->refusal.message), _I(refusal->refusal.title));
        focusCardField(*this, refusal->focus);
        return false;
    }
    setFieldValues(values);
    return true;
}

// Without a current record the delete is refused. Otherwise the links are counted, the user
// chooses which linked cards go too, those are removed, and the base class has the last word.
// Cancelling the choice returns before anything has been removed.
bool FormViewProject::onPreDelete() {
    const auto id = getCollection().getCurrentId();
    if (!id) return false;
    vexa::persistence::Database& database = getTable().getDatabase();
    std::optional<gui::BusyWait> busy;
    if (gui::Frame* frame = getParentFrame())
        busy.emplace(*frame, format(_I("Please wait while %s is removing your correspondence..."), vexa::kAppName));
    const ProjectLinkCounts counts = countProjectLinks(database, *id);
    std::vector<ProjectLink> chosen;
    if (counts.any()) {
        if (gui::isInteractive()) {
            // The wait notice has to go before the dialog opens, since the program is now waiting
            // for the user.
            busy.reset();
            const auto [button, indexes] = gui::multilistmessage(
                this, _I("This project is linked with other cards\n\nPlease select the linked cards you wish to delete"),
                _I("Delete"), projectLinkChoices(counts), {0});
            if (button != gui::Button::Ok) return false;
            // The row number is cast straight to the enum, so projectLinkChoices must list its
            // rows in the order of the ProjectLink values: ticking rows 0 and 2 chooses the values
            // 0 and 2.
            for (int index : indexes) chosen.push_back(static_cast<ProjectLink>(index));
        } else {
            // With nobody to ask, only the participants are chosen, and the other kinds of link
            // are not passed on for deletion.
            chosen.push_back(ProjectLink::Participants);
        }
    }
    // The callback finds the file by reading the correspondence record, so it works only while
    // that record still exists. A correspondence without a document gives an empty path and is
    // passed over; a file that cannot be removed does not stop the delete.
    deleteProjectLinks(database, *id, chosen, [this](std::int64_t correspondence) {
        const std::filesystem::path file = documentFile(correspondence);
        std::error_code error;
        if (!file.empty()) std::filesystem::remove(file, error);
    });
    return FormViewStdapp::onPreDelete();
}

void FormViewProject::addNotitie() {
    if (!checkBeforeAction({"selfCollectionNotEditing", "selfCollectionNotEmpty",
                            ActionCheck("otherCollectionNotEditing", {"Notitie"}),
                            ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", "Notitie"})},
                           "Add Note"))
        return;
    const gui::ListAnswer answer =
        gui::listmessage(this, _I("What do you want to connect to this Note?"), _I("Choose connection"),
                         {_I("Company"), _I("Person"), _I("Position")}, 2);
    std::shared_ptr<vexa::persistence::DBObject> linked;
    int kind = -1;
    // Declining this question still leads to a note, linked to the project alone: kind stays -1
    // and linked stays null. Cancelling the search that follows a choice is different and ends the
    // whole command.
    if (answer.button == gui::Button::Ok && answer.index >= 0 && answer.index < 3) {
        kind = answer.index;
        vexa::model::Model& model = getModelByName(kRelationTables[kind]);
        gui::FindDialog dialog(wxGetTopLevelParent(this), model, model.getFindMethods());
        const bool ok = dialog.ShowModal() == wxID_OK;
        if (ok) linked = dialog.getCollection().getCurrentObject();
        if (!ok || !linked) return;
    }
    RecordDialog dialog = maakKoppelingKaartDialog("Notitie", "id_project");
    if (!dialog) return;
    gui::FormView& note = dialog->getCard();
    // The three relation fields are closed to typing, because the choice made above fixes them.
    // They are still filled by code below.
    for (const char* column : kRelationColumns) enableCardField(note, column, false);
    if (linked) {
        setCardField(note, kRelationColumns[kind], linked->getId());
        // A position brings its organisation and person along: position 12 of organisation 3 and
        // person 7 gives id_functie 12, id_instantie 3 and id_persoon 7. For the other kinds only
        // the chosen column is filled.
        if (kind == 2) fillFromPosition(*this, note, linked->getId());
    }
    // An author without an employee record leaves both fields as the dialog set them.
    if (const auto employee = currentAuthor().employeeId) {
        setCardField(note, "id_medewerker", *employee);
        setCardField(note, "id_gemaakt_door", *employee);
    }
    setCardField(note, "datum", notitie::todayText());
    focusCardField(note, "onderwerp");
    dialog->ShowModal();
}

// Answers true when a message has been shown and the caller must stop. The project card itself is
// tested first, then the list's own collection when one is shown. Verb and subject are looked up
// with at(), which throws on an unknown key, so callers must pass the exact words: "add" and
// "Hours" make the key "add Hours".
bool FormViewProject::refuseForList(const std::string& verb, const std::string& what, const std::string& table) const {
    // The unsaved-card messages, by list and verb.
    static const std::map<std::string, const char*> unsaved{
        {"add Hours", _N("You cannot add hours while in editmode, save card first")},
        {"edit Hours", _N("You cannot edit hours while in editmode, save card first")},
        {"remove Hours", _N("You cannot remove hours while in editmode, save card first")},
        {"add Participant", _N("You cannot add a participant while in editmode, save card first")},
        {"edit Participant", _N("You cannot edit a participant while in editmode, save card first")},
        {"remove Participant", _N("You cannot remove a participant while in editmode, save card first")},
    };
    // The maps are built once and hold the untranslated texts; _I is applied when a message is
    // shown.
    static const std::map<std::string, const char*> otherEditing{
        {"add", _N("You can not add %s while %s is in editmode")},
        {"edit", _N("You can not edit %s while %s is in editmode")},
        {"remove", _N("You can not remove %s while %s is in editmode")},
    };
    if (getState().isEditState()) {
        gui::errormessage(_I(unsaved.at(verb + " " + what)), _I("Unsaved card"));
        return true;
    }
    const vexa::model::Collection* other = shownCollection(table);
    if (other && other->getState().isEditState()) {
        gui::errormessage(format(_I(otherEditing.at(verb)), _I(what), _I(what)), _I("Error"));
        return true;
    }
    return false;
}

// No value can mean that the card has no such list or that the list has no current record. Callers
// treat both alike and do nothing.
std::optional<std::int64_t> FormViewProject::listCurrent(const std::string& key) const {
    auto found = getRefereeLists().find(key);
    return found == getRefereeLists().end() ? std::nullopt : found->second->getCollection().getCurrentId();
}

// An empty collection ends the command without a message, as there is no project to book the hours
// on. Employee and date are filled in beforehand, so the focus can go straight to the number of
// hours.
void FormViewProject::addUren() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("add", "Hours", "Uren")) return;
    RecordDialog dialog = maakKoppelingKaartDialog("Uren", "id_project");
    if (!dialog) return;
    gui::FormView& hours = dialog->getCard();
    if (const auto employee = currentAuthor().employeeId) {
        setCardField(hours, "id_medewerker", *employee);
        setCardField(hours, "id_gemaakt_door", *employee);
    }
    setCardField(hours, "datum", notitie::todayText());
    focusCardField(hours, "uren");
    dialog->ShowModal();
}

void FormViewProject::editUren() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("edit", "Hours", "Uren")) return;
    // The row is read only after the refusal checks, so the id belongs to a list that is not being
    // edited.
    const auto id = listCurrent("Uren.id_project");
    if (!id) return;
    editTabel("Uren", *id, {"id_project", "id_gemaakt_door"})->ShowModal();
}

void FormViewProject::removeUren() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("remove", "Hours", "Uren")) return;
    removeRefereeCard("Uren.id_project", "hours");
}

// Asks for the kind first and then searches in that table. Null covers a cancelled question, a
// cancelled search and a search without a current record. The table name is already set once a
// kind is chosen, so callers must test the returned record and not the name.
std::shared_ptr<vexa::persistence::DBObject> FormViewProject::chooseRelation(const std::string& question,
                                                                              const std::string& title,
                                                                              std::string& table) {
    const gui::ListAnswer answer =
        gui::listmessage(this, question, title, {_I("Company"), _I("Person"), _I("Position")}, 2);
    if (answer.button != gui::Button::Ok || answer.index < 0 || answer.index > 2) return nullptr;
    table = kRelationTables[answer.index];
    vexa::model::Model& model = getModelByName(table);
    gui::FindDialog dialog(wxGetTopLevelParent(this), model, model.getFindMethods(), false,
                           format(_I("Select a %s"), _I(table)));
    std::shared_ptr<vexa::persistence::DBObject> record;
    if (dialog.ShowModal() == wxID_OK) record = dialog.getCollection().getCurrentObject();
    return record;
}

void FormViewProject::addDeelnemer() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("add", "Participant", "Project_Koppeling")) return;
    std::string table;
    auto chosen = chooseRelation(_I("What kind of participant do you want to add to this Project?"),
                                 _I("Choose participant"), table);
    if (!chosen) return;
    // The table name is turned back into its link column, and the other two columns are passed
    // along separately. For Persoon this gives id_persoon, with id_instantie and id_functie as the
    // others.
    const std::string column = kRelationColumns[table == "Instantie" ? 0 : table == "Persoon" ? 1 : 2];
    std::vector<std::string> others;
    for (const char* c : kRelationColumns)
        if (c != column) others.push_back(c);
    RecordDialog dialog = addTussenTabelKaart("Project_Koppeling", table, "id_project", column, "opmerking", chosen,
                                              nullptr, others, true);
    if (!dialog) return;
    // The link dialog gets only the chosen position, so its organisation and person are added here
    // before the user sees the card.
    if (table == "Functie") fillFromPosition(*this, dialog->getCard(), chosen->getId());
    dialog->ShowModal();
}

void FormViewProject::editDeelnemer() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("edit", "Participant", "Project_Koppeling")) return;
    const auto id = listCurrent("Project_Koppeling.id_project");
    if (!id) return;
    editTabel("Project_Koppeling", *id, {"id_project", "id_instantie", "id_persoon", "id_functie"})->ShowModal();
}

void FormViewProject::removeDeelnemer() {
    if (getCollection().isEmpty()) return;
    if (refuseForList("remove", "Participant", "Project_Koppeling")) return;
    removeRefereeCard("Project_Koppeling.id_project", "participant");
}

void FormViewProject::openDoorgekoppeldeKaartBijProject() {
    const auto id = listCurrent("Project_Koppeling.id_project");
    if (!id) return;
    const ValuesMap participant = getTableByName("Project_Koppeling").getObjectById(*id)->getValues();
    // A participant added as a position carries an organisation and a person as well, so the
    // filled columns alone need not settle which card to open. participantCard decides from the
    // values and the double-click setting, and may answer that no card opens.
    switch (participantCard(participant, settingText("Project_Doubleclick_Function"))) {
        case ParticipantCard::Instantie: openDoorgekoppeldeKaart(*id, "Project_Koppeling", "id_instantie", "Instantie"); break;
        case ParticipantCard::Persoon: openDoorgekoppeldeKaart(*id, "Project_Koppeling", "id_persoon", "Persoon"); break;
        case ParticipantCard::Functie: openDoorgekoppeldeKaart(*id, "Project_Koppeling", "id_functie", "Functie"); break;
        case ParticipantCard::None: break;
    }
}

// The letter is made by the chosen relation's own card: this method switches to that table's view
// and calls the card's command there. Without a frame or a view for the table it ends silently.
void FormViewProject::addCorrespondentie() {
    const auto project = getCollection().getCurrentId();
    if (!project) return;
    std::string table;
    auto chosen = chooseRelation(_I("Where do you want to add correspondence to?"), _I("Add correspondence"), table);
    if (!chosen) return;
    gui::Frame* frame = getParentFrame();
    gui::TableView* view = frame ? frame->getTableView(table) : nullptr;
    if (!view) return;
    frame->select("database/" + table);
    // The view may not hold the chosen record, for which case the position is left alone. The call
    // below names the record by id and does not rely on this move.
    if (view->getCollection().contains(chosen->getId())) view->getCollection().setCurrentNumberById(chosen->getId());
    gui::FormView& card = view->getFormView();
    // The letter command of that card for the chosen record, with this
    // project preset and no question about a project.
    if (!card.offers("addCorrespondentie")) {
        vexa::debug(format("The card of %s offers no letters", table));
        return;
    }
    // The source text must say the same as the argument list: record 15 and project 4 give
    // addCorrespondentie(15, 4, True).
    gui::CallText call;
    call.operation = "addCorrespondentie";
    call.arguments.push_back(gui::CallArgument{chosen->getId()});
    call.arguments.push_back(gui::CallArgument{*project});
    call.arguments.push_back(gui::CallArgument{true});
    call.source = format("addCorrespondentie(%i, %i, True)", chosen->getId(), *project);
    card.runCall(call);
}

// Gate for both opening and removing a letter; true means the message has been shown. Personal
// folders are refused because documentFile builds its paths from the documentpath setting alone
// and would look in the wrong place.
bool FormViewProject::refuseCorrespondence() const {
    if (getState().isEditState()) {
        gui::errormessage(_I("You cannot open a correspondence document while in editmode, save card first"),
                          _I("Unsaved card"));
        return true;
    }
    if (settingHasValue("externalfolder", "True")) {
        gui::errormessage(_I("You have enabled personal folders, this is not supported from Projects!"), _I("Error"));
        return true;
    }
    return false;
}

// Goes from the correspondence to its document record and joins the documentpath setting, the
// optional subdir and the filename: /docs, letters and a.odt give /docs/letters/a.odt. A missing
// document link, an empty filename or a failed lookup gives an empty path, which callers must test
// before touching the disk.
std::filesystem::path FormViewProject::documentFile(std::int64_t correspondenceId) const {
    try {
        const vexa::Value documentId =
            getTableByName("Correspondentie").getObjectById(correspondenceId)->get("id_document");
        if (!documentId.isInt()) return {};
        auto document = getTableByName("Document").getObjectById(documentId.asInt());
        const vexa::Value filename = document->get("filename");
        if (!filename.isText() || filename.asText().empty()) return {};
        std::filesystem::path file = settingText("documentpath");
        const vexa::Value subdir = document->get("subdir");
        if (subdir.isText() && !subdir.asText().empty()) file /= subdir.asText();
        return file / filename.asText();
    } catch (const std::exception& e) {
        vexa::debug("The document of a correspondence cannot be read:", e.what());
        return {};
    }
}

void FormViewProject::openCorrespondentie() {
    if (refuseCorrespondence()) return;
    const auto id = listCurrent("Correspondentie.id_project");
    if (!id) return;
    const std::filesystem::path file = documentFile(*id);
    std::error_code error;
    // A folder of that name or a failed check counts as a missing file, so the desktop is asked to
    // open regular files only.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        gui::errormessage(format(_I("Error: file %s does not exist"), file.string()), _I("Error"));
        return;
    }
    if (!vexa::openWithDesktop(file.string())) gui::errormessage(_I("Cannot open document"), _I("Error"));
}

void FormViewProject::removeCorrespondentie() {
    if (refuseCorrespondence()) return;
    const auto id = listCurrent("Correspondentie.id_project");
    if (!id) return;
    // The path is worked out while the record still exists, because it cannot be found afterwards.
    // Nothing is removed until the user answers Yes.
    const std::filesystem::path file = documentFile(*id);
    if (gui::questionmessage(this, _I("Are you sure you want to delete this record?"),
                             format(_I("Delete %s"), _I("correspondence"))) != gui::Button::Yes)
        return;
    std::error_code error;
    // A file that is already gone or cannot be deleted does not keep the record from being
    // removed.
    if (!file.empty()) std::filesystem::remove(file, error);
    getTableByName("Correspondentie").removeObjectById(*id);
}

// The change stamp is set before the values are read, so the rules see the stamped card. Unlike
// the project's store rules, these only accept or refuse: no values are written back to the
// fields.
bool FormViewUren::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    setChangeDate();
    if (const auto refusal = hoursStoreRules(getFieldValues())) {
        gui::errormessage(this, _I(refusal->refusal.message), _I(refusal->refusal.title));
        focusCardField(*this, refusal->focus);
        return false;
    }
    return true;
}

}  // namespace stdapp::project

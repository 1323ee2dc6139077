/*
 * Carries out the note commands that several kinds of card share, with the kind deciding which
 * link column, list and checks apply. The last function wraps the commands as named operations for
 * one card. A command first checks edit states, rights or the list, then takes the current note or
 * asks for a record, and then opens a note dialog, finishes or deletes the note, or prints a
 * report. Dialogs are filled completely before they are shown. On a position's card the
 * organisation and person of the note are taken from the position.
 */
#include "stdapp/notitie/notitiecommands.h"

#include <cstdio>
#include <ctime>

#include "stdapp/cardfields.h"
#include "stdapp/formviewstdapp.h"
#include "stdapp/notitie/notitieregels.h"
#include "stdapp/notitie/notitierapport.h"
#include "stdapp/rapport.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/reporting/tableprint.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::notitie {

namespace {

namespace gui = vexa::gui;
using vexa::format;

// The columns that tie a note to something other than an employee. Adding a note walks through
// them to close the links that the card does not provide.
const char* const kLinkColumns[] = {"id_persoon", "id_instantie", "id_functie", "id_project"};

}  // namespace

// Uses local time and the padded form of the date texts in this area: tm_year 125, tm_mon 0 and
// tm_mday 9 give 2025/01/09.
std::string todayText() {
    const std::tm now = localNow();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return buffer;
}

// The key has the form table, dot, link column. It finds the card's note list, and ownColumn cuts
// the column out of it, so both depend on this form.
std::string noteListKey(NoteCard kind) {
    switch (kind) {
        case NoteCard::Persoon: return "Notitie.id_persoon";
        case NoteCard::Instantie: return "Notitie.id_instantie";
        case NoteCard::Functie: return "Notitie.id_functie";
        case NoteCard::Project: return "Notitie.id_project";
        case NoteCard::Medewerker: return "Notitie.id_medewerker";
    }
    return "";
}

// Answers nullptr when the card has no note list for this kind, so callers test the result before
// using it.
gui::RefereeListView* noteList(FormViewStdapp& card, NoteCard kind) {
    auto found = card.getRefereeLists().find(noteListKey(kind));
    return found == card.getRefereeLists().end() ? nullptr : found->second;
}

// A record chosen in a find dialog on `table`: the button, and the record
// (none when nothing was found).
struct Found {
    // True when the dialog was closed with OK, which can still go with an empty record; callers
    // that treat the two cases differently need both fields.
    bool ok = false;
    std::shared_ptr<vexa::persistence::DBObject> record;
};

static Found findIn(FormViewStdapp& card, const std::string& table, const std::string& title,
                    const vexa::persistence::ConditionList& initial = {}) {
    vexa::model::Model& model = card.getModelByName(table);
    gui::FindDialog dialog(wxGetTopLevelParent(&card), model, model.getFindMethods(), false, title);
    if (!initial.empty()) dialog.setInitialConditions(initial);
    Found found;
    found.ok = dialog.ShowModal() == wxID_OK;
    // The record is taken while the dialog and its collection still exist; the shared pointer then
    // keeps it alive after the dialog is gone.
    if (found.ok) found.record = dialog.getCollection().getCurrentObject();
    return found;
}

// Cuts the eight characters of "Notitie." off the list key, so "Notitie.id_persoon" becomes
// "id_persoon".
std::string NoteCommands::ownColumn() const { return noteListKey(kind_).substr(std::string("Notitie.").size()); }

const char* NoteCommands::ownTable() const {
    switch (kind_) {
        case NoteCard::Persoon: return "Persoon";
        case NoteCard::Instantie: return "Instantie";
        case NoteCard::Functie: return "Functie";
        case NoteCard::Project: return "Project";
        case NoteCard::Medewerker: return "Medewerker";
    }
    return "";
}

// Copies the two links from the position record into the note's fields, replacing what they held.
// A card without one of these fields is left as it is.
void NoteCommands::fillFromPosition(gui::FormView& noteCard, std::int64_t positionId) const {
    auto position = card_.getTableByName("Functie").getObjectById(positionId);
    if (gui::FieldCtrl* field = noteCard.getField("id_instantie")) field->setValue(position->get("id_instantie"));
    if (gui::FieldCtrl* field = noteCard.getField("id_persoon")) field->setValue(position->get("id_persoon"));
}

// None when the card has no note list or the list has no current record; callers then stop without
// a message.
std::optional<std::int64_t> NoteCommands::currentNoteId() const {
    gui::RefereeListView* list = noteList(card_, kind_);
    return list ? list->getCollection().getCurrentId() : std::nullopt;
}

// Takes the English message and translates it here. True means that the user has been told and the
// caller must stop.
bool NoteCommands::refuseInEditState(const std::string& message) const {
    if (!card_.getState().isEditState()) return false;
    gui::errormessage(&card_, _I(message), _I("Unsaved card"));
    return true;
}

// Creates a note linked to the card's current record, or to the given position. The dialog is
// built early but shown last, so links, project, employees and date are all filled in before the
// user sees it.
void NoteCommands::addNotitie(std::optional<std::int64_t> positionId) {
    std::vector<ActionCheck> checks{"selfCollectionNotEditing"};
    // A position's id can come from a card that shows another table, so for positions the card's
    // own collection is not required to hold a record; the test for an empty record below covers
    // that case.
    if (kind_ != NoteCard::Functie) checks.emplace_back("selfCollectionNotEmpty");
    checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{"Notitie"});
    checks.emplace_back("permissionCheck", std::vector<std::string>{"TABLE_NEW_RECORD", "Notitie"});
    if (!card_.checkBeforeAction(checks, "Add Note")) return;

    std::shared_ptr<vexa::persistence::DBObject> record;
    // With a given id the position is read from its table, because the card's current record may
    // then be a person or an organisation.
    if (kind_ == NoteCard::Functie && positionId) record = card_.getTableByName("Functie").getObjectById(*positionId);
    else record = card_.getCollection().getCurrentObject();
    if (!record) return;

    RecordDialog dialog = card_.maakKoppelingKaartDialog("Notitie", ownColumn(), record);
    if (!dialog) return;
    gui::FormView& note = dialog->getCard();
    // Closes the links that this card does not set. On a person's card id_persoon is skipped as
    // its own column, and id_instantie, id_functie and id_project are disabled.
    for (const char* column : kLinkColumns) {
        if (column == ownColumn()) continue;
        // An employee's note may name a project by hand.
        if (kind_ == NoteCard::Medewerker && std::string(column) == "id_project") continue;
        // On a position's note the organisation and person are not closed here, since
        // fillFromPosition gives them values after the loop.
        const bool fromPosition =
            kind_ == NoteCard::Functie && (std::string(column) == "id_instantie" || std::string(column) == "id_persoon");
        if (!fromPosition) enableCardField(note, column, false);
    }
    if (kind_ == NoteCard::Functie) fillFromPosition(note, record->getId());
    enableCardField(note, "id_gemaakt_door", false);
    if (gui::FieldCtrl* subject = note.getField("onderwerp")) subject->SetFocus();

    // Both settings must be on before a project is asked for. A chosen project is filled in, and
    // cancelling opens the field for entry by hand, undoing the loop above. OK without a record
    // shows a message and leaves the field as the loop set it; the note dialog follows in all
    // three cases.
    if (FormViewStdapp::settingHasValue("Projects", "True") &&
        FormViewStdapp::settingHasValue("Projects_Notes", "True")) {
        const Found project = findIn(card_, "Project", _I("Select a project"));
        if (project.ok && project.record) {
            setCardField(note, "id_project", project.record->getId(), false);
        } else if (project.ok) {
            gui::errormessage(&card_, _I("Error: Cannot open project"), _I("Report"));
        } else {
            enableCardField(note, "id_project", true);
        }
    }
    // The note is for the logged-in employee, except on the employee card,
    // where it is for the card's employee; the author is always the one
    // logged in.
    if (const auto employee = card_.currentAuthor().employeeId) {
        if (kind_ != NoteCard::Medewerker)
            if (gui::FieldCtrl* field = note.getField("id_medewerker")) field->setValue(*employee);
        if (gui::FieldCtrl* field = note.getField("id_gemaakt_door")) field->setValue(*employee);
    }
    // Today is only a starting value, set before the dialog is shown.
    if (gui::FieldCtrl* field = note.getField("datum")) field->setValue(todayText());
    dialog->ShowModal();
}

// Adds a note to the position selected in the card's own list of positions. Its checks add to
// those of addNotitie, which run again when the work is handed over.
void NoteCommands::addNotitieFunctie() {
    // A person's card lists positions by id_persoon, and an organisation's card by id_instantie.
    const std::string positions = kind_ == NoteCard::Persoon ? "Functie.id_persoon" : "Functie.id_instantie";
    std::vector<ActionCheck> checks{"selfCollectionNotEditing", "selfCollectionNotEmpty",
                                    ActionCheck("otherCollectionNotEditing", {"Functie"})};
    if (kind_ == NoteCard::Instantie) checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{"Notitie"});
    checks.emplace_back("permissionCheck", std::vector<std::string>{"TABLE_NEW_RECORD", "Notitie"});
    checks.emplace_back("refereeListNotEmpty", std::vector<std::string>{positions});
    if (!card_.checkBeforeAction(checks, "Add Note")) return;
    auto found = card_.getRefereeLists().find(positions);
    if (found == card_.getRefereeLists().end()) return;
    const auto position = found->second->getCollection().getCurrentId();
    if (!position) return;
    // A temporary command object of the position kind works on the same card, so the note gets
    // id_functie as its own column. The id must be passed along, because the card's current record
    // is not a position.
    NoteCommands(card_, NoteCard::Functie).addNotitie(position);
}

// Opens the list's current note for editing, with the fields that tie it to its origin closed.
void NoteCommands::editNotitie() {
    std::vector<ActionCheck> checks{"selfCollectionNotEditing"};
    if (kind_ != NoteCard::Functie) checks.emplace_back("selfCollectionNotEmpty");
    checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{"Notitie"});
    checks.emplace_back("permissionCheck", std::vector<std::string>{"TABLE_EDIT_RECORD", "Notitie"});
    checks.emplace_back("refereeListNotEmpty", std::vector<std::string>{noteListKey(kind_)});
    if (!card_.checkBeforeAction(checks, "Edit Note")) return;
    const auto id = currentNoteId();
    if (!id) return;
    std::vector<std::string> disabled;
    // A project's note keeps its project and author fixed. An employee's note closes person,
    // organisation and position but leaves the project open. The remaining kinds close those three
    // links and the author.
    switch (kind_) {
        case NoteCard::Project: disabled = {"id_project", "id_gemaakt_door"}; break;
        case NoteCard::Medewerker: disabled = {"id_persoon", "id_instantie", "id_functie"}; break;
        default: disabled = {"id_persoon", "id_instantie", "id_functie", "id_gemaakt_door"}; break;
    }
    RecordDialog dialog = card_.editTabel("Notitie", *id, disabled);
    // The position's present organisation and person replace the values loaded with the note, and
    // this has to happen before the dialog is shown. It is left out when no position is current.
    if (kind_ == NoteCard::Functie)
        if (const auto position = card_.getCollection().getCurrentId()) fillFromPosition(dialog->getCard(), *position);
    dialog->ShowModal();
}

// Needs no rights check of its own and shows the current note through showTabel instead of
// editTabel; on a position's card the two links are again taken from the position.
void NoteCommands::viewNotitie() {
    if (refuseInEditState("You cannot view a note while in editmode, save card first")) return;
    const auto id = currentNoteId();
    if (!id) return;
    RecordDialog dialog = card_.showTabel("Notitie", *id);
    if (kind_ == NoteCard::Functie)
        if (const auto position = card_.getCollection().getCurrentId()) fillFromPosition(dialog->getCard(), *position);
    dialog->ShowModal();
}

// Searches from the note list's own conditions, so the find dialog starts with the notes of this
// card's record, and then shows the note that was found.
void NoteCommands::searchNotitie() {
    if (refuseInEditState("You cannot search a note while in editmode, save card first")) return;
    // Only an organisation's card also looks at the edit state of the shown notes; without a shown
    // collection there is nothing to refuse.
    if (kind_ == NoteCard::Instantie) {
        const vexa::model::Collection* notes = card_.shownCollection("Notitie");
        if (notes && notes->getState().isEditState()) {
            gui::errormessage(&card_, format(_I("You can not search a %s while %s is in editmode"), _I("Note"), _I("Note")),
                              _I("Error"));
            return;
        }
    }
    gui::RefereeListView* list = noteList(card_, kind_);
    if (!list) return;
    const Found found = findIn(card_, "Notitie", {}, list->computeConditions());
    // Cancelling and finding nothing end the same way here, without a message.
    if (!found.ok || !found.record) return;
    RecordDialog dialog = card_.showTabel("Notitie", found.record->getId());
    if (kind_ == NoteCard::Functie)
        if (const auto position = card_.getCollection().getCurrentId()) fillFromPosition(dialog->getCard(), *position);
    dialog->ShowModal();
}

// Checks the right to edit notes and leaves the rest to finishNotitieCard, which tests the edit
// state but not the right; a direct caller of that method has to check the right itself.
void NoteCommands::finishNotitie() {
    if (!card_.checkBeforeAction({ActionCheck("permissionCheck", {"TABLE_EDIT_RECORD", "Notitie"})}, "Finish Note"))
        return;
    finishNotitieCard(noteListKey(kind_));
}

void NoteCommands::finishNotitieCard(const std::string& listKey) {
    if (refuseInEditState("You cannot edit a note while in editmode, save card first")) return;
    // Works from a list key instead of the card's kind, so it can finish the current note of
    // another list on the same card. An unknown key or a list without a current note ends it
    // silently.
    auto found = card_.getRefereeLists().find(listKey);
    if (found == card_.getRefereeLists().end()) return;
    const auto id = found->second->getCollection().getCurrentId();
    if (!id) return;
    finishNote(card_.getTableByName("Notitie"), *id);
}

// Checks first and then leaves the removal of the list's current note to the card, which gets the
// list key and the word "note".
void NoteCommands::removeNotitie() {
    std::vector<ActionCheck> checks;
    if (kind_ != NoteCard::Functie) checks.emplace_back("selfCollectionNotEmpty");
    checks.emplace_back("selfCollectionNotEditing");
    checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{"Notitie"});
    checks.emplace_back("permissionCheck", std::vector<std::string>{"TABLE_DELETE_RECORD", "Notitie"});
    if (!card_.checkBeforeAction(checks, "Delete Note")) return;
    card_.removeRefereeCard(noteListKey(kind_), "note");
}

void NoteCommands::overzichtNotities() {
    // The choice of holder below treats everything but a person and an organisation as a position,
    // so without this return an employee's or project's ids would be read as position ids.
    if (kind_ == NoteCard::Project || kind_ == NoteCard::Medewerker) return;
    const PrintArguments arguments = getPrintArguments(&card_, card_.getCollection(), _I("Overview"));
    if (!arguments.ok) return;
    if (arguments.ids.empty()) {
        gui::errormessage(&card_, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    // The report follows the sort column of the default note collection, and falls back to the
    // date when that collection is absent or has no sort column.
    std::string sortColumn = "datum";
    if (auto notes = card_.getModelByName("Notitie").getCollectionByName("default"))
        if (!notes->getSortColumnName().empty()) sortColumn = notes->getSortColumnName();
    const NoteHolder holder = kind_ == NoteCard::Persoon     ? NoteHolder::Persoon
                              : kind_ == NoteCard::Instantie ? NoteHolder::Instantie
                                                             : NoteHolder::Functie;
    const auto holders = readHolderNotes(card_.getTable().getDatabase(), holder, arguments.ids, sortColumn);
    gui::printData(holderNotesReport(holder, holders, _I("Notes"), arguments.subtitle, reportDate(std::time(nullptr))),
                   &card_);
}

std::vector<std::pair<std::string, gui::OperationScope::Operation>> noteOperations(FormViewStdapp& card,
                                                                                  NoteCard kind) {
    // Each operation holds a share of the one command object, which therefore lives as long as the
    // last operation. The card is not kept alive this way and must still exist when an operation
    // runs.
    auto commands = std::make_shared<NoteCommands>(card, kind);
    std::vector<std::pair<std::string, gui::OperationScope::Operation>> operations;
    // A project's card gets neither adding nor the report, and an employee's card gets adding
    // without the report.
    if (kind != NoteCard::Project) {
        operations.emplace_back("addNotitie", [commands, kind](const gui::CallContext& c) {
            // Only a position's card accepts an argument, the id of the position; elsewhere even
            // one argument is refused. Without it the card's current record is used.
            c.expectCount(0, kind == NoteCard::Functie ? 1 : 0);
            commands->addNotitie(c.count() > 0 ? std::optional<std::int64_t>(c.integer(0)) : std::nullopt);
        });
        if (kind != NoteCard::Medewerker)
            operations.emplace_back("overzichtNotities",
                                    [commands](const gui::CallContext&) { commands->overzichtNotities(); });
    }
    // Only persons and organisations have the list of positions from which addNotitieFunctie takes
    // its record. The five operations after this one are offered for every kind.
    if (kind == NoteCard::Persoon || kind == NoteCard::Instantie)
        operations.emplace_back("addNotitieFunctie", [commands](const gui::CallContext&) { commands->addNotitieFunctie(); });
    operations.emplace_back("editNotitie", [commands](const gui::CallContext&) { commands->editNotitie(); });
    operations.emplace_back("viewNotitie", [commands](const gui::CallContext&) { commands->viewNotitie(); });
    operations.emplace_back("searchNotitie", [commands](const gui::CallContext&) { commands->searchNotitie(); });
    operations.emplace_back("finishNotitie", [commands](const gui::CallContext&) { commands->finishNotitie(); });
    operations.emplace_back("removeNotitie", [commands](const gui::CallContext&) { commands->removeNotitie(); });
    return operations;
}

}  // namespace stdapp::notitie

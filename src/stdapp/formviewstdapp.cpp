/*
 * Gives an application card its shared behaviour between the framework's edit, store and delete
 * hooks and the commands that description files call by name. Starting an edit captures the field
 * values, and storing compares them with the current ones and puts the difference on top of the
 * log field, so the capture has to come first. Commands reach other tables through the database of
 * the card's own table and work in record dialogs owned by a smart pointer. The note filter
 * remembers the conditions it added, so that a later filter can take exactly those away again.
 */
#include "stdapp/formviewstdapp.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "stdapp/linking.h"
#include "stdapp/notitie/findnotedialog_ui.h"
#include "stdapp/notitie/notitieregels.h"
#include "stdapp/stdapp.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/search/finddialog.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp {


using vexa::format;
namespace gui = vexa::gui;
namespace model = vexa::model;
namespace persistence = vexa::persistence;

// Lets a unique_ptr own a wxWidgets window. Destroy() is used instead of delete because wxWidgets
// postpones the deletion of top-level windows until their pending events have been handled.
void DestroyWindow::operator()(wxWindow* window) const {
    if (window) window->Destroy();
}

namespace {

// Chooses the kind by the exact class name of the column type, so a type that reports another
// name, even one derived from these, is treated as Text.
FieldSnapshot::Kind kindOf(const persistence::Type& type) {
    const std::string name = type.className();
    if (name == "MemoType") return FieldSnapshot::Kind::Memo;
    if (name == "BoolType" || name == "IntType" || name == "CurrencyType") return FieldSnapshot::Kind::Number;
    return FieldSnapshot::Kind::Text;
}

// The bulk linking's progress dialog: abortable, application-modal, with
// elapsed and estimated time. After an abort it stays up for a second.
class ProgressWindow : public LinkProgress {
public:
    // The maximum is raised to at least 1, so an empty list of records still gives the progress
    // dialog a valid range.
    ProgressWindow(wxWindow* parent, int maximum)
        : dialog_(gui::toWx(_I("Progress dialog")), gui::toWx(_I("Initializing...")), std::max(maximum, 1), parent,
                  wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_AUTO_HIDE) {}
    // False means that the user pressed abort. The wait blocks the GUI thread, which keeps the
    // text just shown readable before the caller goes on.
    bool update(int done, const std::string& text) override {
        if (dialog_.Update(done, gui::toWx(text))) return true;
        wxMilliSleep(1000);
        return false;
    }

private:
    wxProgressDialog dialog_;
};

}  // namespace

FormViewStdapp::FormViewStdapp(wxWindow* parent, std::shared_ptr<model::Collection> collection,
                               pugi::xml_node description)
    : FormViewXml(parent, std::move(collection), description) {
    // The error_code overload keeps the constructor from throwing when the current directory
    // cannot be read. The path is then empty, which resetWorkingDir takes as nothing to restore.
    std::error_code error;
    workingDirectory_ = std::filesystem::current_path(error);
    offerOperations();
}

FormViewStdapp::~FormViewStdapp() = default;

// ---- hooks -------------------------------------------------------------------------

bool FormViewStdapp::hasChangeLog() const { return getField("logboek") != nullptr; }

// Runs both at the start of an edit and just before the store, so that the two results can be
// compared column by column. Disabled fields are left out, and so is `logboek` itself, since
// otherwise every entry would report the log as a changed field.
FieldSnapshots FormViewStdapp::snapshotFields() const {
    FieldSnapshots fields;
    for (const std::string& column : getEditableColumns()) {
        gui::FieldCtrl* field = getField(column);
        if (!field || !field->isEnabled() || column == "logboek") continue;
        // The value starts as none and stays none when the field's content cannot be read below.
        // The column still gets a snapshot in that case.
        FieldSnapshot snapshot{vexa::Value(), kindOf(*field->getType()), field->getType()};
        // A relation is recorded by the text it displays and not by the id it holds, so the log
        // reads as names. The snapshot is then plain text, and the relation's column type is
        // dropped because it does not describe that text.
        if (auto* relation = dynamic_cast<gui::RelationField*>(field)) {
            const std::string text = relation->getValue().isNone() ? std::string() : relation->getDisplayText();
            if (!text.empty()) snapshot.value = text;
            snapshot.kind = FieldSnapshot::Kind::Text;
            snapshot.type = nullptr;
        } else {
            try {
                snapshot.value = field->getValue();
            } catch (const std::exception&) {
                // invalid content: the validation refuses the store anyway
            }
        }
        fields.emplace_back(column, std::move(snapshot));
    }
    return fields;
}

void FormViewStdapp::onEdit() {
    FormViewXml::onEdit();
    if (!hasChangeLog()) return;
    // The map is emptied first because the loop only overwrites the columns enabled now. A column
    // captured in an earlier edit and disabled since would otherwise keep its stale value.
    oldFieldValues_.clear();
    for (auto& [column, snapshot] : snapshotFields()) oldFieldValues_[column] = std::move(snapshot);
}

// The names are filled in only when the frame knows a logged-in employee. Without a frame or an
// employee the author keeps its default values, including the computer name.
LogAuthor FormViewStdapp::currentAuthor() const {
    LogAuthor author;
    if (gui::Frame* frame = getParentFrame()) author.employeeId = frame->getEmployeeId();
    if (author.employeeId) {
        author.employeeName = getEmployeeName(author.employeeId);
        author.computerName = getComputerName();
    }
    return author;
}

// The framework validation runs first, so a store it refuses leaves the log field and the captured
// values untouched. Cards without a log field pass straight through after it.
bool FormViewStdapp::onPreStore() {
    if (!FormViewXml::onPreStore()) return false;
    if (!hasChangeLog()) return true;
    gui::FieldCtrl* logField = getField("logboek");
    const vexa::Value old = logField->getValue();
    // A log that is still none, as on a new record, counts as empty text, so the new entry is put
    // in front of nothing.
    const std::string oldLog = old.isText() ? old.asText() : std::string();
    const LogAuthor author = currentAuthor();
    std::string entry;
    // A new record has no earlier values worth comparing, so it gets a creation entry. In any
    // other state the values captured by onEdit are compared with the fields as they are now.
    if (getState().name() == std::string("StateEditNew")) {
        entry = createdEntry(getDate(), author);
    } else {
        LogOptions options;
        options.logMemoField = settingHasValue("log_memoveld", "True");
        options.extended = settingHasValue("log_uitgebreid", "True");
        entry = changedEntry(getDate(), author, oldFieldValues_, snapshotFields(), options);
    }
    // Cleared only after the entry has been built, because changedEntry reads the map. The next
    // onEdit fills it again.
    oldFieldValues_.clear();
    // The text goes through the field's own type, so the field receives a value of the kind its
    // column expects.
    logField->setValue(logField->getType()->fromString(prependEntry(entry, oldLog)));
    return true;
}

// Returns true whatever happens to the log: a failed entry is only written to the debug log and
// does not hold up the delete. Unlike the store, this does not ask whether the card shows a log
// field, and it writes through the table instead of through a field.
bool FormViewStdapp::onPreDelete() {
    if (auto record = getCollection().getCurrentObject()) {
        try {
            writeDeleteEntry(getTable(), record->getId(), getDate(), currentAuthor());
        } catch (const std::exception& e) {
            vexa::debug("The delete entry of the change log could not be written:", e.what());
        }
    }
    return true;
}

// ---- lookups and small operations ----------------------------------------------------

model::Model& FormViewStdapp::getModelByName(const std::string& table) const {
    // The cast gives null both for a table without a model and for one whose model is of another
    // class, so both end in the same ValueError and callers may use the reference unchecked.
    auto* found = dynamic_cast<model::Model*>(getTableByName(table).getModel());
    if (!found) throw vexa::ValueError(format(_I("table %s has no model"), table));
    return *found;
}

persistence::Table& FormViewStdapp::getTableByName(const std::string& table) const {
    return getTable().getDatabase().getTableByName(table);
}

std::string FormViewStdapp::getEmployeeName(std::optional<std::int64_t> employeeId) const {
    // A database without a `Medewerker` table gives an empty name here, where getTableByName would
    // otherwise be asked for a table that is not there.
    if (!employeeId || !getTable().getDatabase().getTablenameToTableMap().contains("Medewerker")) return "";
    return employeeName(getTableByName("Medewerker"), employeeId);
}

std::string FormViewStdapp::getComputerName() { return vexa::computerName(); }

std::string FormViewStdapp::getDate() { return changeLogStamp(localNow()); }

void FormViewStdapp::setChangeDate() {
    // One stamp serves both fields, so a record that gets its creation date here has identical
    // creation and change times. The change date is overwritten on each call, while a creation
    // date that is already filled stays.
    const std::string stamp = changeStamp(localNow());
    if (gui::FieldCtrl* changed = getField("datum_gewijzigd")) changed->setValue(stamp);
    if (gui::FieldCtrl* created = getField("datum_aangemaakt"); created && created->getValue().isNone())
        created->setValue(stamp);
}

std::string FormViewStdapp::getCurrentDate() { return currentDate(localNow()); }
std::string FormViewStdapp::getCurrentTime() { return currentTime(localNow()); }
std::string FormViewStdapp::getCurrentDateTime() { return currentDateTime(localNow()); }

// A setting that is missing or cannot be read counts as not having the value. The comparison is
// exact and case-sensitive: a setting of "true" does not match "True".
bool FormViewStdapp::settingHasValue(const std::string& name, const std::string& value) {
    try {
        const std::optional<std::string> setting = vexa::getSetting(name);
        return setting && *setting == value;
    } catch (const std::exception& e) {
        vexa::debug(format("The setting %s could not be read:", name), e.what());
        return false;
    }
}

void FormViewStdapp::resetWorkingDir() const {
    std::error_code error;
    // When the current directory cannot be read, the comparison sees an empty path. That differs
    // from the remembered one, so the restore is still attempted.
    if (workingDirectory_.empty() || std::filesystem::current_path(error) == workingDirectory_) return;
    std::filesystem::current_path(workingDirectory_, error);
    if (error) vexa::debug("The working directory could not be restored:", error.message());
}

// Only picks one of the two sizes and resizes nothing itself. The big size needs the setting to be
// exactly "True", so a missing setting gives the small one.
wxSize FormViewStdapp::setFormviewSize(wxSize small, wxSize big, const std::string& setting) {
    return settingHasValue(setting, "True") ? big : small;
}

bool FormViewStdapp::checkBeforeAction(const std::vector<ActionCheck>& checks,
                                       const std::optional<std::string>& message) const {
    // The namespace is spelled out because the member of the same name hides the free function.
    // The same holds for the other forwarding methods below.
    return stdapp::checkBeforeAction(*this, checks, message);
}

std::int64_t FormViewStdapp::getRefereeCount(const std::string& table, std::int64_t id,
                                             const std::string& column) const {
    return stdapp::getRefereeCount(getTable().getDatabase(), table, id, column);
}

void FormViewStdapp::deleteAllRecordsWithValueFromTable(const std::string& table, const std::string& column,
                                                        const vexa::Value& value) const {
    stdapp::deleteAllRecordsWithValueFromTable(getTable().getDatabase(), table, column, value);
}

std::string FormViewStdapp::generateFilenameByObject(persistence::DBObject& correspondence) const {
    return generateFileName(documentNameValues(correspondence, localNow()));
}

std::string FormViewStdapp::generateFileName(const NameValues& values) const {
    std::string pattern;
    try {
        pattern = vexa::getSetting("documentname").value_or("");
    } catch (const std::exception& e) {
        vexa::debug("The setting documentname could not be read:", e.what());
    }
    // A setting that could not be read arrives here as empty too. The default pattern is used for
    // this file name in either case, but the user is told about it only when writing it to the
    // settings file succeeded.
    if (pattern.empty()) {
        pattern = kDefaultDocumentName;
        if (vexa::updateSettingsFile(vexa::settingsFilePath(), "documentname", pattern))
            gui::infomessage(_I("Document name was set in the settingsdialog, because it was empty."),
                             _I("Document name set"));
    }
    return stdapp::generateFileName(values, pattern);
}

// ---- checks ---------------------------------------------------------------------------

std::string FormViewStdapp::ownTableName() const { return getTable().getName(); }

const model::Collection* FormViewStdapp::shownCollection(const std::string& table) const {
    if (gui::Frame* frame = getParentFrame())
        if (gui::TableView* view = frame->getTableView(table)) return &view->getCollection();
    return nullptr;
}

const model::Collection* FormViewStdapp::refereeListCollection(const std::string& key) const {
    auto found = getRefereeLists().find(key);
    return found == getRefereeLists().end() ? nullptr : &found->second->getCollection();
}

bool FormViewStdapp::hasPermission(const std::string& privilege, const std::vector<std::string>&) const {
    gui::Frame* frame = getParentFrame();
    return !frame || frame->isAllowed(privilege);
}

// Looks at the direct parent only, so a card nested deeper inside a dialog does not count as being
// in one.
bool FormViewStdapp::isInRecordDialog() const { return dynamic_cast<gui::FormViewDialog*>(GetParent()) != nullptr; }

// A card that offers correspondence commands has to override this. The base throws, unlike the
// note list getter, which returns null, so callers here need no null check but must expect a
// ValueError.
gui::RefereeListView* FormViewStdapp::getRefereeListForCorrespondentie() {
    throw vexa::ValueError(format(_I("the card of %s has no list of correspondence"), getTable().getName()));
}

// ---- linked cards -----------------------------------------------------------------------

RecordDialog FormViewStdapp::newRecordDialog(const std::string& table) {
    // The top-level window is the parent, so the dialog belongs to the whole frame and not to the
    // panel of this card.
    RecordDialog dialog(new gui::FormViewDialog(wxGetTopLevelParent(this), getModelByName(table)));
    model::Collection& collection = dialog->getCollection();
    // A collection may already be in an edit state when the dialog opens it. That edit is dropped
    // first, so that newRecord starts from a collection at rest.
    if (collection.getState().isEditState()) collection.abort();
    collection.newRecord();
    return dialog;
}

std::shared_ptr<persistence::DBObject> FormViewStdapp::findRecord(const std::string& table, const std::string& title) {
    model::Model& found = getModelByName(table);
    gui::FindDialog dialog(wxGetTopLevelParent(this), found, found.getFindMethods(), false, title);
    const int answer = dialog.ShowModal();
    std::shared_ptr<persistence::DBObject> record;
    // The shared pointer is taken while the dialog and its collection still exist and keeps the
    // record alive after both are gone. Any answer other than Ok leaves it null, which callers
    // read as cancelled.
    if (answer == wxID_OK) record = dialog.getCollection().getCurrentObject();
    return record;
}

RecordDialog FormViewStdapp::maakKoppelingKaartDialog(const std::string& table, const std::string& column,
                                                      std::shared_ptr<persistence::DBObject> record) {
    if (!record) record = getCollection().getCurrentObject();
    if (!record) return nullptr;
    RecordDialog dialog = newRecordDialog(table);
    // The linking field is filled and then disabled, so the user cannot point the new record at
    // another one. When the card lacks the field this is only logged, and the dialog is handed
    // back without the link filled in.
    if (gui::FieldCtrl* field = dialog->getCard().getField(column)) {
        field->setValue(record->getId());
        field->setEnabled(false);
    } else {
        vexa::debug(format("The card of %s has no field %s to link from", table, column));
    }
    return dialog;
}

RecordDialog FormViewStdapp::addTussenTabelKaart(const std::string& junctionTable, const std::string& otherTable,
                                                 const std::string& ownColumn, const std::string& otherColumn,
                                                 const std::string& focusField,
                                                 std::shared_ptr<persistence::DBObject> otherRecord,
                                                 std::shared_ptr<persistence::DBObject> ownRecord,
                                                 const std::vector<std::string>& disabled, bool returnDialog) {
    // Both records are settled before the dialog is created, so a cancelled search leaves no
    // half-made junction record behind. A null result can therefore mean that no own record was
    // current, that the search was cancelled, or that the dialog has already been shown.
    if (!ownRecord) ownRecord = getCollection().getCurrentObject();
    if (!ownRecord) return nullptr;
    if (!otherRecord) otherRecord = findRecord(otherTable);
    if (!otherRecord) return nullptr;

    RecordDialog dialog = newRecordDialog(junctionTable);
    gui::FormView& card = dialog->getCard();
    for (const auto& [column, id] : {std::pair<std::string, std::int64_t>(ownColumn, ownRecord->getId()),
                                     std::pair<std::string, std::int64_t>(otherColumn, otherRecord->getId())}) {
        if (gui::FieldCtrl* field = card.getField(column)) {
            field->setValue(id);
            field->setEnabled(false);
        } else {
            vexa::debug(format("The card of %s has no field %s to link with", junctionTable, column));
        }
    }
    for (const std::string& column : disabled)
        if (gui::FieldCtrl* field = card.getField(column)) field->setEnabled(false);
    // An empty or unknown focus field falls back to the first editable column of the card,
    // provided the card was built from a description and has such columns.
    gui::FieldCtrl* focus = focusField.empty() ? nullptr : card.getField(focusField);
    if (!focus) {
        auto* xml = dynamic_cast<gui::FormViewXml*>(&card);
        if (xml && !xml->getEditableColumns().empty()) focus = card.getField(xml->getEditableColumns().front());
    }
    if (focus) focus->SetFocus();
    // The caller who asks for the dialog takes over its ownership and has to show it. Otherwise it
    // is shown here and destroyed when the method returns.
    if (returnDialog) return dialog;
    dialog->ShowModal();
    return nullptr;
}

void FormViewStdapp::wizard(const std::string& otherName, const std::string& ownName, const std::string& otherTable,
                            const std::string& junctionTable, const std::string& ownColumn,
                            const std::string& otherColumn, std::int64_t ownId, const std::string& focusField,
                            int defaultChoice, std::vector<std::string> choices,
                            const std::vector<std::string>& disabled) {
    if (isInRecordDialog()) return;
    // The position in this list carries the meaning: the first entry creates a new record, and any
    // other entry searches for an existing one. Callers that pass their own texts must keep that
    // order and make the first text differ from the rest, because the answer is matched by text.
    if (choices.empty())
        choices = {format(_I("New %s"), _I(otherName)), format(_I("Existing %s"), _I(otherName))};
    const gui::ListAnswer answer =
        gui::listmessage(this, format(_I("Do you want to add a %s to this %s?"), _I(otherName), _I(ownName)),
                         _I("Wizard"), choices, defaultChoice);
    if (answer.button != gui::Button::Ok || !answer.text) return;
    const auto chosen = std::find(choices.begin(), choices.end(), *answer.text);
    if (chosen == choices.end()) return;

    std::shared_ptr<persistence::DBObject> other;
    if (chosen == choices.begin()) {
        if (!checkBeforeAction({ActionCheck("permissionCheck", {"TABLE_NEW_RECORD", otherTable})},
                               format("Add %s", otherTable)))
            return;
        RecordDialog dialog = newRecordDialog(otherTable);
        // The ids are read before the dialog is shown, since afterwards a new record could no
        // longer be told from an old one. With existing ids 3 and 5, an answer of 5 links nothing,
        // while an answer of 8 is taken as the new record.
        const std::vector<std::int64_t> existing = getTableByName(otherTable).getIdList();
        const auto [button, id] = dialog->ShowModalWithId();
        // Without windows a refused store also answers Ok, with some other
        // record current: only a record that was not there before is linked.
        if (button != wxID_OK || !id || dialog->getCollection().getState().isEditState() ||
            std::find(existing.begin(), existing.end(), *id) != existing.end())
            return;
        other = getTableByName(otherTable).getObjectById(*id);
    } else {
        std::string lower = _I(otherName);
        // The cast to unsigned char is required because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        other = findRecord(otherTable, format(_I("Select a %s"), lower));
        if (!other) return;
    }
    std::shared_ptr<persistence::DBObject> own;
    // The record is first looked for in the model's default collection. When that throws or yields
    // nothing, it is read from the table instead.
    try {
        own = getModel().getCollectionByName("default")->getObjectById(ownId);
    } catch (const std::exception& e) {
        vexa::debug(format("The wizard cannot read record %i of %s:", ownId, getTable().getName()), e.what());
    }
    if (!own) own = getTable().getObjectById(ownId);
    addTussenTabelKaart(junctionTable, otherTable, ownColumn, otherColumn, focusField, other, own, disabled);
}

RecordDialog FormViewStdapp::showTabel(const std::string& table, std::int64_t id) {
    RecordDialog dialog(new gui::FormViewDialog(wxGetTopLevelParent(this), getModelByName(table)));
    model::Collection& collection = dialog->getCollection();
    // An edit state is ended before moving to the requested record, so that the move does not
    // happen in the middle of an edit. editTabel builds on this and starts its own edit
    // afterwards.
    if (collection.getState().isEditState()) collection.abort();
    collection.setCurrentNumberById(id);
    return dialog;
}

RecordDialog FormViewStdapp::editTabel(const std::string& table, std::int64_t id,
                                       const std::vector<std::string>& disabled) {
    RecordDialog dialog = showTabel(table, id);
    dialog->getCollection().edit();
    for (const std::string& column : disabled)
        if (gui::FieldCtrl* field = dialog->getCard().getField(column)) field->setEnabled(false);
    return dialog;
}

void FormViewStdapp::removeRefereeCard(const std::string& listKey, const std::string& displayName) {
    auto found = getRefereeLists().find(listKey);
    if (found == getRefereeLists().end()) return;
    model::Collection& list = found->second->getCollection();
    auto record = list.getCurrentObject();
    if (!record) return;
    if (gui::questionmessage(this, _I("Are you sure you want to delete this record?"),
                             format(_I("Delete %s"), _I(displayName))) != gui::Button::Yes)
        return;
    // The delete goes through the table of the listed record, not the table of this card. It is
    // reached only after an explicit Yes.
    record->getTable().removeObjectById(record->getId());
}

void FormViewStdapp::openDoorgekoppeldeKaart(std::int64_t directId, const std::string& directTable,
                                             const std::string& throughColumn, const std::string& throughTable) {
    // Follows one reference: if record 12 of the direct table holds 40 in the through column,
    // record 40 of the through table is opened. A column without an integer stops here, before the
    // frame switches to another view.
    const vexa::Value through = getTableByName(directTable).getObjectById(directId)->get(throughColumn);
    if (!through.isInt()) return;
    if (gui::Frame* frame = getParentFrame()) frame->select("database/" + throughTable);
    auto collection = getModelByName(throughTable).getCollectionByName("default");
    // The default collection may not hold the record, so its position is moved only when it does.
    // The view has been switched by then in either case.
    if (collection && collection->contains(through.asInt())) collection->setCurrentNumberById(through.asInt());
}

void FormViewStdapp::openDoorkoppelingBijDochterlijst(const std::string& listKey, const std::string& directTable,
                                                      const std::string& throughColumn,
                                                      const std::string& throughTable) {
    auto found = getRefereeLists().find(listKey);
    if (found == getRefereeLists().end()) return;
    if (auto id = found->second->getCollection().getCurrentId())
        openDoorgekoppeldeKaart(*id, directTable, throughColumn, throughTable);
}

void FormViewStdapp::vulKenmerkenTussenTabel(const std::string& junctionTable, const std::string& characteristicTable,
                                             const std::string& holderTable, const std::string& junctionDisplayColumn,
                                             const std::string& characteristicColumn,
                                             const std::string& holderColumn, const std::string& blockedColumn,
                                             const std::string& holderDisplayColumn,
                                             const std::vector<std::int64_t>& ids) {
    // The characteristic is chosen first, as everything after it depends on it, and cancelling the
    // search ends the command. The optional comment and memo are asked for once and then passed
    // along for all the ids.
    auto characteristic = findRecord(characteristicTable, _I("Add characteristics"));
    if (!characteristic) return;

    vexa::Value comment, memo;
    if (gui::questionmessage(this, _I("Do you want to place a comment or memo with the characteristic?"),
                             _I("Place comment?")) == gui::Button::Yes) {
        RecordDialog dialog = newRecordDialog(junctionTable);
        gui::FormView& card = dialog->getCard();
        // The holder differs per linked record and so cannot be chosen here. That field and the
        // blocked column are disabled, leaving the dialog as an entry form for the remarks.
        for (const std::string& column : {holderColumn, blockedColumn})
            if (gui::FieldCtrl* field = card.getField(column)) field->setEnabled(false);
        if (gui::FieldCtrl* field = card.getField(characteristicColumn)) {
            field->setValue(characteristic->getId());
            field->setEnabled(false);
        }
        // Ok only reads the comment: nothing is stored from this dialog.
        int button = wxID_CANCEL;
        // The qualified call runs the plain wxDialog loop and passes by any ShowModal that the
        // record dialog defines itself. Without a user present, the configured default result
        // stands in for the button.
        if (vexa::gui::isInteractive()) button = dialog->wxDialog::ShowModal();
        else button = static_cast<int>(vexa::gui::interactiveMode().defaultResult);
        if (button == wxID_OK) {
            if (gui::FieldCtrl* field = card.getField("memo")) memo = field->getValue();
            if (gui::FieldCtrl* field = card.getField("opmerking")) comment = field->getValue();
        }
        // The dialog opened with a new record under edit. It is aborted whatever the button was,
        // so nothing is pending when the dialog is destroyed. After a cancel the comment and memo
        // stay none, and the linking below still goes ahead.
        if (dialog->getCollection().getState().isEditState()) dialog->getCollection().abort();
    }

    const CharacteristicLink link{junctionTable, characteristicTable, holderTable, junctionDisplayColumn,
                                  characteristicColumn, holderColumn, holderDisplayColumn};
    ProgressWindow progress(this, static_cast<int>(ids.size()));
    const LinkCount count =
        linkCharacteristics(getTable().getDatabase(), link, characteristic->getId(), ids, comment, memo, progress);
    vexa::debug(format("Characteristics linked: %i, failed: %i", count.added, count.failed));
}

// ---- the note filter ---------------------------------------------------------------------

void FormViewStdapp::changeNotitieMask(const std::string& key, const notitie::OptionalDate& from,
                                       const notitie::OptionalDate& till) {
    gui::RefereeListView* list = getRefereeListForNotitie();
    if (!list) {
        vexa::debug(format("The card of %s has no note list to filter", getTable().getName()));
        return;
    }
    // The new conditions are built before the old ones are removed, so an exception while building
    // them leaves the current filter in place.
    const notitie::NoteFilterConditions conditions = notitie::noteFilterConditions(key, from, till);
    // The loop runs over the addresses of the members so that reset() empties the members
    // themselves and not copies. Each condition is removed by the pointer it was added with, which
    // leaves conditions from elsewhere on the list alone.
    for (persistence::ConditionPtr* old : {&noteFilterCondition_, &fromDateCondition_, &tillDateCondition_}) {
        if (*old) list->removeExternalCondition(*old);
        old->reset();
    }
    noteFilterCondition_ = conditions.status;
    tillDateCondition_ = conditions.till;
    fromDateCondition_ = conditions.from;
    // A part the filter does not use is null and is skipped. With only an upper date bound, for
    // instance, no condition for the lower bound is added.
    for (const persistence::ConditionPtr& added : {noteFilterCondition_, tillDateCondition_, fromDateCondition_})
        if (added) list->addExternalCondition(added);
}

void FormViewStdapp::showNotesOfToday() {
    changeNotitieMask(notitie::kOnafgerond, std::nullopt, notitie::datePartsOf(localNow()));
}

void FormViewStdapp::makeNoteSelection() {
    const std::optional<notitie::NoteFilterAnswer> answer = notitie::showFindNoteDialog(this);
    if (!answer) return;
    changeNotitieMask(answer->key, answer->from, answer->till);
    // The button is known only after the filter menu has been opened once. The dialog can also be
    // started by its own operation before that, and then there is no label to change.
    if (noteFilterButton_) noteFilterButton_->SetLabel(gui::toWx(notitie::noteFilterLabel("Advanced")));
}

void FormViewStdapp::OnFilterNotitieButton(wxWindow* button) {
    if (!button) return;
    noteFilterButton_ = button;
    wxMenu menu;
    const auto& entries = notitie::noteFilterMenu();
    // Menu ids start just above the range wxWidgets reserves, so they cannot clash with standard
    // ids. The entry at index 2 gets wxID_HIGHEST + 3, and the subtraction below turns that back
    // into 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
        menu.Append(wxID_HIGHEST + 1 + static_cast<int>(i), gui::toWx(_I(entries[i].text)));
    // The vertical offset equals the button's height, so the menu opens directly below it. Closing
    // the menu without a choice gives wxID_NONE, and the filter stays as it was.
    const int chosen = button->GetPopupMenuSelectionFromUser(menu, 0, button->GetSize().GetHeight());
    const int index = chosen - wxID_HIGHEST - 1;
    if (chosen == wxID_NONE || index < 0 || index >= static_cast<int>(entries.size())) return;
    const wxSize size = button->GetSize();
    // An entry with a key is a ready-made filter and is applied without date bounds. An entry
    // without a key opens the advanced dialog, which sets the label itself once it is confirmed.
    if (entries[index].key) {
        changeNotitieMask(entries[index].key, std::nullopt, std::nullopt);
        button->SetLabel(gui::toWx(notitie::noteFilterLabel(entries[index].label)));
    } else {
        makeNoteSelection();
    }
    // The label must not resize the button.
    button->SetMinSize(size);
    button->SetSize(size);
}

// ---- fields ---------------------------------------------------------------------------------

void FormViewStdapp::onEnterSuggestText(gui::FieldCtrl& field, const std::string& suggestion) {
    // Only an empty field gets the suggestion, so text already entered is not overwritten. The
    // cursor goes to the end so that the user can type on after it.
    if (!field.getValue().isNone()) return;
    field.setValue(field.getType()->fromString(suggestion));
    field.SetInsertionPointEnd();
}

// The counterpart of the enter action: a field that still holds just a suggestion is emptied, so
// the untouched text is not kept as real content. If "Re: " was suggested and nothing was typed,
// the field is cleared, but "Re: offer" stays. The match is exact, on the text as the field's type
// writes it.
void FormViewStdapp::onLeaveSuggestText(gui::FieldCtrl& field, const std::vector<std::string>& texts) {
    const std::string value = field.getType()->toString(field.getValue());
    if (std::find(texts.begin(), texts.end(), value) != texts.end()) field.clear();
}

// ---- call texts ---------------------------------------------------------------------------

gui::FieldCtrl& fieldOf(const gui::CallContext& c) {
    auto* field = dynamic_cast<gui::FieldCtrl*>(c.subject());
    if (!field) throw vexa::DescriptionError(format(_I("%s: only a field can run this"), c.call().source));
    return *field;
}

// Binds the names used in call texts to the methods of this card. Most of the handlers capture
// this card, so they must not outlive it. Where a handler checks the argument count, it does so
// before reading an argument.
void FormViewStdapp::offerOperations() {
    offerSelectionOperations();
    addOperation("onEnterSuggestText", [](const gui::CallContext& c) {
        c.expectCount(1);
        onEnterSuggestText(fieldOf(c), c.text(0));
    });
    addOperation("onLeaveSuggestText", [](const gui::CallContext& c) {
        c.expectCount(1);
        onLeaveSuggestText(fieldOf(c), c.texts(0));
    });
    addOperation("OnFilterNotitieButton", [this](const gui::CallContext& c) {
        OnFilterNotitieButton(dynamic_cast<wxWindow*>(c.subject()));
    });
    addOperation("showNotesOfToday", [this](const gui::CallContext&) { showNotesOfToday(); });
    addOperation("makeNoteSelection", [this](const gui::CallContext&) { makeNoteSelection(); });
    addOperation("removeRefereeCard", [this](const gui::CallContext& c) {
        c.expectCount(2);
        removeRefereeCard(c.text(0), c.text(1));
    });
    addOperation("openDoorkoppelingBijDochterlijst", [this](const gui::CallContext& c) {
        c.expectCount(4);
        openDoorkoppelingBijDochterlijst(c.text(0), c.text(1), c.text(2), c.text(3));
    });
    addOperation("maakKoppelingKaartDialog", [this](const gui::CallContext& c) {
        c.expectCount(2);
        // The method returns null when there is no current record, and then nothing is shown.
        // Otherwise the dialog lives just for this statement and is destroyed after it closes.
        if (RecordDialog dialog = maakKoppelingKaartDialog(c.text(0), c.text(1))) dialog->ShowModal();
    });
    addOperation("addTussenTabelKaart", [this](const gui::CallContext& c) {
        c.expectCount(4, 5);
        addTussenTabelKaart(c.text(0), c.text(1), c.text(2), c.text(3), c.count() > 4 ? c.text(4) : std::string());
    });
    // wizard(other name, own name, other table, junction table, own column,
    // other column[, focus field]) on the card's current record.
    addOperation("wizard", [this](const gui::CallContext& c) {
        c.expectCount(6, 7);
        // The wizard needs the id of a record to link from, so without a current record the
        // operation does nothing.
        auto id = getCollection().getCurrentId();
        if (!id) return;
        wizard(c.text(0), c.text(1), c.text(2), c.text(3), c.text(4), c.text(5), *id,
               c.count() > 6 ? c.text(6) : std::string());
    });
}

void FormViewStdapp::hideViewToolBar(bool alsoList) {
    // Climbs the window parents and stops at the nearest table view, so an outer view further up
    // is not touched. When no table view is found the loop simply runs out.
    for (wxWindow* w = GetParent(); w; w = w->GetParent()) {
        auto* view = dynamic_cast<gui::TableView*>(w);
        if (!view) continue;
        if (alsoList) view->showList(false);
        if (wxToolBar* tools = view->getViewFrame().findToolBar()) {
            tools->Hide();
            // Hiding the tool bar does not by itself give its space away. The new layout lets the
            // remaining windows take it.
            view->getViewFrame().Layout();
        }
        return;
    }
}

}  // namespace stdapp

// The base of every card of the application: a card built from its
// description (FormViewXml) with what all application cards share.
//
// - The change log: a card that shows a `logboek` field writes an entry into
//   it on every store, and into the record on every delete (changelog.h).
// - The checks that card commands run before they act (actionchecks.h).
// - Linked cards: record dialogs that create, show and edit records of other
//   tables, junction records made by hand or by the link wizard, removing a
//   linked record, and opening the card behind a linked record.
// - Bulk linking of characteristics with an abortable progress dialog.
// - The document file name pattern (documentname.h), suggestion texts of
//   fields, and small date, time and setting operations.
//
// Description files name it "stdapp.FormViewStdapp"; cards of single tables
// derive from it and register their own names. Everything here runs on the
// GUI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "stdapp/actionchecks.h"
#include "stdapp/changelog.h"
#include "stdapp/documentname.h"
#include "stdapp/notitie/notefilter.h"
#include "vexa/gui/cards/formviewxml.h"
#include "vexa/persistence/conditions.h"

namespace vexa::gui {
class CallContext;
class FieldCtrl;
class FormViewDialog;
}  // namespace vexa::gui

namespace stdapp {

// A record dialog handed back unshown; destroyed with its owner.
struct DestroyWindow {
    void operator()(wxWindow* window) const;
};
using RecordDialog = std::unique_ptr<vexa::gui::FormViewDialog, DestroyWindow>;

// The field that ran a call text (an enter or leave action); a
// DescriptionError naming the call when something else ran it.
vexa::gui::FieldCtrl& fieldOf(const vexa::gui::CallContext& c);

class FormViewStdapp : public vexa::gui::FormViewXml, public CheckSubject {
public:
    FormViewStdapp(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description);
    ~FormViewStdapp() override;

    // ---- hooks ----------------------------------------------------------------
    // The framework validation, then the change log entry.
    bool onPreStore() override;
    // Writes the delete entry of the change log into the record.
    bool onPreDelete() override;

    // ---- the change log -----------------------------------------------------------
    // Whether the card shows a field `logboek`.
    bool hasChangeLog() const;
    // The enabled fields as the change log sees them, in layout order.
    FieldSnapshots snapshotFields() const;
    const std::map<std::string, FieldSnapshot>& getOldFieldValues() const { return oldFieldValues_; }
    // Who is changing the record: the logged-in employee, if any.
    LogAuthor currentAuthor() const;

    // ---- lookups and small operations ---------------------------------------------
    vexa::model::Model& getModelByName(const std::string& table) const;
    vexa::persistence::Table& getTableByName(const std::string& table) const;
    std::string getEmployeeName(std::optional<std::int64_t> employeeId) const;
    static std::string getComputerName();
    static std::string getDate();
    // Sets `datum_gewijzigd` to now, and `datum_aangemaakt` when it is empty.
    void setChangeDate();
    static std::string getCurrentDate();
    static std::string getCurrentTime();
    static std::string getCurrentDateTime();
    static bool settingHasValue(const std::string& name, const std::string& value);
    void resetWorkingDir() const;
    static wxSize setFormviewSize(wxSize small, wxSize big, const std::string& setting);
    bool checkBeforeAction(const std::vector<ActionCheck>& checks,
                           const std::optional<std::string>& message = std::nullopt) const;
    std::int64_t getRefereeCount(const std::string& table, std::int64_t id, const std::string& column) const;
    void deleteAllRecordsWithValueFromTable(const std::string& table, const std::string& column,
                                            const vexa::Value& value) const;
    // The file name of a correspondence record's document, without extension.
    std::string generateFilenameByObject(vexa::persistence::DBObject& correspondence) const;
    // The same from values; an empty setting `documentname` is set to the
    // default pattern first, and the user told so.
    std::string generateFileName(const NameValues& values) const;

    // ---- linked cards ---------------------------------------------------------------
    // A record dialog on `table` for a new record whose `column` refers to
    // `record` (the current record when none): none without a record.
    RecordDialog maakKoppelingKaartDialog(const std::string& table, const std::string& column,
                                          std::shared_ptr<vexa::persistence::DBObject> record = nullptr);
    // A new junction record between the own record and another one (chosen
    // with a find dialog when none is given), in a record dialog that is
    // shown, or handed back when `returnDialog`.
    RecordDialog addTussenTabelKaart(const std::string& junctionTable, const std::string& otherTable,
                                     const std::string& ownColumn, const std::string& otherColumn,
                                     const std::string& focusField = {},
                                     std::shared_ptr<vexa::persistence::DBObject> otherRecord = nullptr,
                                     std::shared_ptr<vexa::persistence::DBObject> ownRecord = nullptr,
                                     const std::vector<std::string>& disabled = {}, bool returnDialog = false);
    // Links record `ownId` to a new or an existing record of `otherTable`
    // through `junctionTable`, asking which.
    void wizard(const std::string& otherName, const std::string& ownName, const std::string& otherTable,
                const std::string& junctionTable, const std::string& ownColumn, const std::string& otherColumn,
                std::int64_t ownId, const std::string& focusField = {}, int defaultChoice = 0,
                std::vector<std::string> choices = {}, const std::vector<std::string>& disabled = {});
    RecordDialog showTabel(const std::string& table, std::int64_t id);
    RecordDialog editTabel(const std::string& table, std::int64_t id, const std::vector<std::string>& disabled = {});
    void removeRefereeCard(const std::string& listKey, const std::string& displayName);
    void openDoorkoppelingBijDochterlijst(const std::string& listKey, const std::string& directTable,
                                          const std::string& throughColumn, const std::string& throughTable);
    void openDoorgekoppeldeKaart(std::int64_t directId, const std::string& directTable,
                                 const std::string& throughColumn, const std::string& throughTable);
    void vulKenmerkenTussenTabel(const std::string& junctionTable, const std::string& characteristicTable,
                                 const std::string& holderTable, const std::string& junctionDisplayColumn,
                                 const std::string& characteristicColumn, const std::string& holderColumn,
                                 const std::string& blockedColumn, const std::string& holderDisplayColumn,
                                 const std::vector<std::int64_t>& ids);

    // ---- selections and e-mail (selectiecommands.cpp) ---------------------------------
    // The records of this card's table that `junctionTable` links to a record
    // of `otherTable` the user finds, combined with the shown selection.
    void selecterenOpTussenTabel(const std::string& junctionTable, const std::string& ownColumn,
                                 const std::string& otherTable, const std::string& otherColumn);
    // The records of `linkedTable` that refer by `column` to the collection's
    // or the selection's records, as a new saved collection of that table,
    // which is then shown.
    void selecteerGekoppeldeKaarten(const std::string& linkedTable, const std::string& column);
    // A new collection of this card's model, named like a new selection,
    // with `ids` as its selection.
    void selecteerByIdList(const std::vector<std::int64_t>& ids);
    // The records of the shown collection that no record of `linkedTable`
    // refers to by `column`, combined with the shown selection.
    void selecteerEmptyList(const std::string& cardTable, const std::string& linkedTable, const std::string& column);
    // E-mail to the person behind the current position of the list `listKey`.
    void sendEmail(const std::string& listKey);
    // One message to the addresses of the collection's or the selection's
    // records of `table`, as blind copies.
    void sendMailToMultipleCards(const std::string& table);

    // ---- fields -----------------------------------------------------------------------
    static void onEnterSuggestText(vexa::gui::FieldCtrl& field, const std::string& suggestion);
    static void onLeaveSuggestText(vexa::gui::FieldCtrl& field, const std::vector<std::string>& texts);

    // ---- offered by the cards that have the feature ----------------------------------
    virtual vexa::gui::RefereeListView* getRefereeListForNotitie() { return nullptr; }
    virtual vexa::gui::RefereeListView* getRefereeListForCorrespondentie();

    // ---- the note filter (notitie/notefilter.h) -----------------------------------
    // Replaces the conditions the filter put on the card's note list by those
    // of `key` and the due-date bounds; a card without a note list only logs.
    void changeNotitieMask(const std::string& key, const notitie::OptionalDate& from,
                           const notitie::OptionalDate& till);
    // Unfinished notes due today or earlier.
    void showNotesOfToday();
    // The advanced filter dialog; on Ok its filter is applied.
    void makeNoteSelection();
    // Pops up the filter menu under `button` and remembers the button, whose
    // label then shows the chosen filter.
    void OnFilterNotitieButton(wxWindow* button);

    // ---- CheckSubject ----------------------------------------------------------------
    const vexa::model::Collection& ownCollection() const override { return getCollection(); }
    std::string ownTableName() const override;
    const vexa::model::Collection* shownCollection(const std::string& table) const override;
    const vexa::model::Collection* refereeListCollection(const std::string& key) const override;
    bool hasPermission(const std::string& privilege, const std::vector<std::string>& arguments) const override;

    // Whether the card sits in a record dialog.
    bool isInRecordDialog() const;

protected:
    // Captures the change log's old values.
    void onEdit() override;
    // Hides the tool bar of the table view the card lives in, and its list
    // when `alsoList`, so that the card fills the view; nothing in a record
    // dialog.
    void hideViewToolBar(bool alsoList);

private:
    void offerOperations();
    void offerSelectionOperations();
    // Combines `ids` with the shown selection through the combine dialog.
    void combineWithSelection(const std::vector<std::int64_t>& ids);
    // Opens a mailto: link with the desktop's mail program.
    void openMailLink(const std::string& link);
    // A record dialog on `table`'s model, its collection in the new state.
    RecordDialog newRecordDialog(const std::string& table);
    // The chosen record of a find dialog on `table`, or none.
    std::shared_ptr<vexa::persistence::DBObject> findRecord(const std::string& table, const std::string& title = {});

    std::map<std::string, FieldSnapshot> oldFieldValues_;
    vexa::persistence::ConditionPtr noteFilterCondition_;
    vexa::persistence::ConditionPtr fromDateCondition_;
    vexa::persistence::ConditionPtr tillDateCondition_;
    vexa::persistence::ConditionPtr documentFilterCondition_;
    std::filesystem::path workingDirectory_;
    wxWindow* noteFilterButton_ = nullptr;
};

}  // namespace stdapp

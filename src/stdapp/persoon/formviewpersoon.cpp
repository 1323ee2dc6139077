/*
 * Runs the person card: it offers operations to the description and adds the person's own steps
 * around editing, storing and deleting. The hooks pass state through members: onEdit keeps the
 * informal name and onPreStore the old personal folder for onPostStore, and onPreDelete keeps the
 * locked positions for onPostDelete. The decisions are made by free functions such as storeRules,
 * deleteRules and checkDuplicates; the card feeds them values and applies their outcome to the
 * fields.
 */
#include "stdapp/persoon/formviewpersoon.h"

#include "stdapp/persoonlijkemap.h"

#include <ctime>

#include <wx/colour.h>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/documentimport/importcommands.h"
#include "stdapp/functie/functieregels.h"
#include "stdapp/instantie/instantieregels.h"
#include "stdapp/persoon/persoonrapport.h"
#include "stdapp/persoon/volgnummerpersoon.h"
#include "stdapp/rapport.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/reporting/tableprint.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::persoon {

FormViewPersoon::FormViewPersoon(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description)
    : FormViewRelatie(parent, std::move(collection), description, notitie::NoteCard::Persoon,
                      correspondentie::CardKind::Persoon) {
    // The operations capture `this`, so they may only be called while the card exists.
    addOperation("onLeaveVoornaam", [this](const vexa::gui::CallContext&) { onLeaveVoornaam(); });
    addOperation("checkDuplicatesOnleave", [this](const vexa::gui::CallContext&) { checkDuplicatesOnleave(); });
    addOperation("fillBezoekAdresWithPostAdres", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        fillBezoekAdresWithPostAdres(fieldOf(c), c.text(0));
    });
    addOperation("fillBezoekHuisnummerWithPostHuisnummer", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        fillBezoekHuisnummerWithPostHuisnummer(fieldOf(c), c.text(0));
    });
    addOperation("overzicht", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        overzicht();
    });
    offerLinkCommands();
}

void FormViewPersoon::overzicht() {
    const PrintArguments arguments = getPrintArguments(this, getCollection(), _I("Overview"));
    // Not ok ends silently, whereas an accepted choice without records gets the message below.
    if (!arguments.ok) return;
    if (arguments.ids.empty()) {
        vexa::gui::errormessage(this, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    std::vector<std::map<std::string, std::string>> persons;
    for (std::int64_t id : arguments.ids) {
        // The try block sits inside the loop so that one failed read costs only that person and
        // not the report.
        try {
            persons.push_back(getTable().getObjectById(id)->getStringValues());
        } catch (const std::exception&) {
            // removed meanwhile: left out
        }
    }
    vexa::gui::printData(persoonRapport(persons, _I("Persons"), arguments.subtitle, reportDate(std::time(nullptr))),
                         this);
}

Settings FormViewPersoon::getSettings() const { return persoon::databaseSettings(getTable().getDatabase()); }

std::string FormViewPersoon::getCompanyCountry() const { return persoon::companyCountry(getTable().getDatabase()); }

std::optional<std::int64_t> FormViewPersoon::editedId() const { return getCollection().getEditedId(); }

void FormViewPersoon::fillBezoekAdresWithPostAdres(vexa::gui::FieldCtrl& field, const std::string& other) {
    fillFromPostAddress(field, other, "ss_aflever_straatnaam");
}

void FormViewPersoon::fillBezoekHuisnummerWithPostHuisnummer(vexa::gui::FieldCtrl& field, const std::string& other) {
    fillFromPostNumber(field, other, "ss_aflever_postcode", "postcode");
}

void FormViewPersoon::onLeaveVoornaam() {
    if (!getState().isEditState()) return;
    // The full qualification is needed: inside this method the plain name finds the member itself,
    // not the free function that works out the initials.
    if (auto initials = stdapp::persoon::onLeaveVoornaam(getFieldValues())) {
        if (vexa::gui::FieldCtrl* field = getField("voorletters")) field->setValue(*initials);
    }
    // Runs after the initials are set, because it reads the fields again and must compare with the
    // new value.
    checkDuplicatesOnleave();
}

void FormViewPersoon::checkDuplicatesOnleave() {
    if (!getState().isEditState()) return;
    const ValuesMap values = getFieldValues();
    colourDuplicateFields(*this, checkDuplicates(getTable(), values, getSettings(), editedId()), values);
}

// Without duplicates every checked field turns white, which clears the orange of an earlier check.
// With duplicates only the filled fields turn orange; an empty one keeps the colour it had.
// Columns the card does not show are skipped.
void colourDuplicateFields(vexa::gui::FormView& card, const Duplicates& duplicates, const ValuesMap& values) {
    for (const std::string& column : duplicates.columns) {
        vexa::gui::FieldCtrl* field = card.getField(column);
        if (!field) continue;
        if (duplicates.ids.empty()) field->setBackgroundColour(wxColour(255, 255, 255));
        else if (!text(values, column).empty()) field->setBackgroundColour(wxColour(255, 128, 0));
    }
}

void FormViewPersoon::onEdit() {
    FormViewStdapp::onEdit();
    // Remembered before the user changes anything; onPostStore compares it with the stored name.
    informalNameAtEdit_ = text(getFieldValues(), "naam_volledig_informeel");
}

void FormViewPersoon::onPostStore(std::int64_t id) {
    FormViewStdapp::onPostStore(id);
    vexa::persistence::Database& database = getTable().getDatabase();
    // Taken from the stored record and not from the fields, so that the two date columns compared
    // below are the stored ones.
    const ValuesMap values = getTable().getObjectById(id)->getValues();
    // Equal change and creation stamps mark a new person; once a later store gives them different
    // values, the wizard is no longer offered.
    const bool created = text(values, "datum_gewijzigd") == text(values, "datum_aangemaakt");
    const Settings settings = getSettings();
    // A person just created: offer to link it to an organisation.
    if (created && settingIsOn(settings, "wizard") && vexa::gui::isInteractive())
        wizard("Company", "Person", "Instantie", "Functie", "id_persoon", "id_instantie", id, "functie", 1);
    // A false result ends the method, so the update of the positions below is then skipped too.
    if (!offerPersonalFolderCopy(this, personalFolderBefore_, text(values, "personal_folder"),
                                 settingIsOn(settings, "externalfolder"), created))
        return;
    // The person's positions are updated only when the informal name differs from the one kept by
    // onEdit, which spares that work on other changes.
    if (text(values, "naam_volledig_informeel") != informalNameAtEdit_)
        functie::updatePersoonInstantie(database, {vexa::persistence::Condition::equals("Functie", "id_persoon", id)});
}

bool FormViewPersoon::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // Cleared first, so that a store without an edited id does not inherit the folder of the
    // previous one.
    personalFolderBefore_.clear();
    // Has to be read before the store, while the table still holds the old folder; onPostStore
    // needs both the old and the new one.
    if (const auto id = editedId()) personalFolderBefore_ = text(getTable().getObjectById(*id)->getValues(), "personal_folder");
    ValuesMap values = getFieldValues();
    StoreContext context = storeContext<StoreContext>();
    // Passed as a callback, so a sequence number is taken only if storeRules asks for one.
    context.takeSequenceNumber = [db = context.database] { return takeVolgnummerPersoon(*db); };
    const StoreOutcome outcome = storeRules(values, context);
    // Written back even when the store is refused, so the card shows whatever the rules filled in.
    setFieldValues(values);
    if (!outcome.accepted && !outcome.focus.empty()) {
        if (vexa::gui::FieldCtrl* field = getField(outcome.focus)) field->SetFocus();
    }
    return outcome.accepted;
}

bool FormViewPersoon::onPreDelete() {
    // Without a current record there is nothing to delete, and the deletion is refused.
    const auto id = getCollection().getCurrentId();
    if (!id) return false;
    vexa::persistence::Database& database = getTable().getDatabase();
    lockedPositions_.clear();
    const bool allowed = deleteRules(database, *id, lockedPositions_);
    if (!allowed) {
        // deleteRules may have locked some positions before it refused; they are released here
        // because onPostDelete will not run for a refused deletion.
        for (std::int64_t f : lockedPositions_) database.getTableByName("Functie").releaseRecord(f);
        lockedPositions_.clear();
        return false;
    }
    return FormViewStdapp::onPreDelete();
}

void FormViewPersoon::onPostDelete(std::int64_t id) {
    vexa::persistence::Database& database = getTable().getDatabase();
    // The positions go now; their locks go with them.
    afterDelete(database, id);
    // Released only after afterDelete has dealt with the positions, so they stay locked during
    // that work. Clearing the list keeps a later deletion from releasing them again.
    for (std::int64_t f : lockedPositions_) database.getTableByName("Functie").releaseRecord(f);
    lockedPositions_.clear();
}

}  // namespace stdapp::persoon

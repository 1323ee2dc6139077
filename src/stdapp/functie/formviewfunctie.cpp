/*
 * Runs the events of the positions card: prefilling fields on entry, emptying them again when only
 * the prefill is left, and applying the position rules on store and delete. The constructor
 * registers the handlers by name, and each of them works on the field its call context refers to.
 * Prefills come from the organisation or person that the card's link columns point to. The rules
 * themselves are free functions called from here; this class moves values between them and the
 * fields.
 */
#include "stdapp/functie/formviewfunctie.h"

#include <ctime>

#include <wx/colour.h>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/documentimport/importcommands.h"
#include "stdapp/functie/functielijst_ui.h"
#include "vexa/model/model.h"
#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::functie {

using vexa::Value;

namespace {

// A value that is not text, such as that of an empty field, counts as "", so the leave handlers
// can compare plain strings.
std::string fieldText(const vexa::gui::FieldCtrl& field) {
    const Value v = field.getValue();
    return v.isText() ? v.asText() : std::string();
}

}  // namespace

// The base class gets the card kinds for notes and correspondence. Every operation captures this,
// so it may run only while the card exists.
FormViewFunctie::FormViewFunctie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description)
    : FormViewRelatie(parent, std::move(collection), description, notitie::NoteCard::Functie,
                      correspondentie::CardKind::Functie) {
    addOperation("onLeaveEmailField", [this](const vexa::gui::CallContext& c) { onLeaveEmailField(fieldOf(c)); });
    addOperation("onLeaveMobielField", [this](const vexa::gui::CallContext& c) { onLeaveMobielField(fieldOf(c)); });
    // The optional argument is the text to prefill; without it the organisation's mail domain is
    // looked up, even if the field then turns out to be filled.
    addOperation("onEnterEmailField", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0, 1);
        onEnterEmailField(fieldOf(c), c.count() > 0 ? c.text(0) : getMailInstantie());
    });
    addOperation("printLabel", [this](const vexa::gui::CallContext&) {
        if (auto record = getCollection().getCurrentObject()) printLabel(*record);
    });
    // onEnterPrefill(provider): an empty field gets the value of one of the
    // value providers, with the cursor at its end.
    addOperation("onEnterPrefill", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        vexa::gui::FieldCtrl& field = fieldOf(c);
        // Outside the edit state, or with a value already present, nothing is touched. This comes
        // before the provider's name is examined, so an unknown name throws only for an empty
        // field being edited.
        if (!getState().isEditState() || !field.getValue().isNone()) return;
        const std::string provider = c.text(0);
        std::string value;
        if (provider == "getPhoneInstantie") value = getPhoneInstantie();
        else if (provider == "getFaxInstantie") value = getFaxInstantie();
        else if (provider == "getMailInstantie") value = getMailInstantie();
        else if (provider == "getMobielPersoon") value = getMobielPersoon();
        else throw vexa::DescriptionError(vexa::format(_I("%s: unknown value provider"), c.call().source));
        if (value.empty()) return;
        field.setValue(Value(value));
        field.SetInsertionPointEnd();
    });
}

Settings FormViewFunctie::getSettings() const { return persoon::databaseSettings(getTable().getDatabase()); }

std::string FormViewFunctie::getCompanyCountry() const { return persoon::companyCountry(getTable().getDatabase()); }

std::string FormViewFunctie::linkedValue(const std::string& column, const std::string& table,
                                         const std::string& wanted) const {
    // Read from the card's fields, so the lookup follows a link that has been chosen but not yet
    // stored.
    const Value id = getFieldValues()[column];
    if (!id.isInt()) return {};
    try {
        const auto values = getTable().getDatabase().getTableByName(table).getObjectById(id.asInt())->getStringValues();
        auto it = values.find(wanted);
        return it == values.end() ? std::string() : it->second;
    } catch (const std::exception&) {
        // A prefill is only a convenience: a failed lookup gives "" and the user can go on typing.
        return {};
    }
}

std::string FormViewFunctie::getPhoneInstantie() const { return linkedValue("id_instantie", "Instantie", "telefoon"); }
std::string FormViewFunctie::getFaxInstantie() const { return linkedValue("id_instantie", "Instantie", "fax"); }
std::string FormViewFunctie::getMailInstantie() const {
    return mailDomain(linkedValue("id_instantie", "Instantie", "email"));
}
// Unlike the other providers this one never returns "": without a linked person or a mobile number
// it gives "06 ", ready to be completed.
std::string FormViewFunctie::getMobielPersoon() const {
    const std::string mobiel = linkedValue("id_persoon", "Persoon", "mobiel");
    return mobiel.empty() ? "06 " : mobiel;
}

// The result of onLeaveEmail serves only as a verdict: if it differs from the text, the field is
// cleared and the result itself is not written back.
void FormViewFunctie::onLeaveEmailField(vexa::gui::FieldCtrl& field) {
    const std::string value = fieldText(field);
    if (onLeaveEmail(value) != value) field.clear();
}

void FormViewFunctie::onLeaveMobielField(vexa::gui::FieldCtrl& field) {
    const std::string value = fieldText(field);
    if (onLeaveMobiel(value) != value) field.clear();
}

void FormViewFunctie::onEnterEmailField(vexa::gui::FieldCtrl& field, const std::string& text) {
    if (!getState().isEditState() || !field.getValue().isNone() || text.empty()) return;
    // With the cursor at 0 the user types the part in front of the prefilled domain.
    field.setValue(Value(text));
    field.SetInsertionPoint(0);
}

// The base class decides first, and its refusal ends the store before any position rule runs. The
// rules then work on a copy of the field values.
bool FormViewFunctie::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    ValuesMap values = getFieldValues();
    const StoreContext context = storeContext<StoreContext>();
    const StoreOutcome outcome = storeRules(values, context);
    // Written back before the outcome is examined, so changes the rules made to the copy reach the
    // card even when the store is declined.
    setFieldValues(values);
    // Duplicates are coloured whether or not the store is accepted; columns without a field on
    // this card are skipped.
    for (const std::string& column : outcome.duplicateFields)
        if (vexa::gui::FieldCtrl* field = getField(column)) field->setBackgroundColour(wxColour(255, 128, 0));
    if (!outcome.accepted) {
        // Declined as a duplicate in a record dialog: another person may be chosen.
        if (!outcome.duplicateFields.empty() && isInRecordDialog()) {
            if (vexa::gui::FieldCtrl* field = getField("id_persoon")) field->setEnabled(true);
        }
        if (!outcome.focus.empty()) {
            if (vexa::gui::FieldCtrl* field = getField(outcome.focus)) field->SetFocus();
        }
    }
    return outcome.accepted;
}

// Without a current record there is nothing to delete, and the answer is false before any rule
// runs. The rules come before the base class has its say, so an exception from them also skips
// that step.
bool FormViewFunctie::onPreDelete() {
    const auto id = getCollection().getCurrentId();
    if (!id) return false;
    deleteRules(getTable().getDatabase(), *id);
    return FormViewStdapp::onPreDelete();
}

void FormViewFunctie::printLabel(vexa::persistence::DBObject& record) { printFunctieLabel(*this, record.getId()); }

}  // namespace stdapp::functie

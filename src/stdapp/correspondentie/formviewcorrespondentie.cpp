/*
 * Ties the correspondence rules to the moments at which a form stores, deletes, swaps its texts or
 * prints a label. Before a store it checks the input and then draws the missing numbers into the
 * fields; before a delete it offers to remove the document as well. The swap and the label are
 * operations registered by name in the constructor. The swap works on what is in the fields, while
 * deletion and label printing use the collection's current record.
 */
#include "stdapp/correspondentie/formviewcorrespondentie.h"

#include "stdapp/correspondentie/correspondentieregels.h"
#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "stdapp/volgnummer/counters.h"
#include "vexa/core/settings.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::correspondentie {

using vexa::Value;

namespace {

// Stricter than the function of the same name among the rules: an integer gives empty text here,
// so the checks below treat it as not filled in.
std::string textOf(const ValuesMap& values, const std::string& column) {
    auto found = values.find(column);
    return found != values.end() && found->second.isText() ? found->second.asText() : std::string();
}

}  // namespace

FormViewCorrespondentie::FormViewCorrespondentie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                                 pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    // The operations hold a pointer to this form, so they may run just as long as it exists.
    addOperation("formalInformalToggle", [this](const vexa::gui::CallContext&) { formalInformalToggle(); });
    addOperation("printDymoLabelCorrespondentie",
                 [this](const vexa::gui::CallContext&) { printDymoLabelCorrespondentie(); });
}

bool FormViewCorrespondentie::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    Database& database = getTable().getDatabase();
    // A copy of the field values, not const because operator[] below adds an entry for a column
    // that is absent.
    ValuesMap values = getFieldValues();
    // Shows the message, moves the focus to the field when the form has it, and answers false, so
    // that "return refuse(...)" ends the store.
    auto refuse = [this](const std::string& message, const std::string& title, const char* focus) {
        vexa::gui::errormessage(this, message, title);
        if (vexa::gui::FieldCtrl* field = getField(focus)) field->SetFocus();
        return false;
    };
    if (vexa::trim(textOf(values, "betreft")).empty()) return refuse(_I("Please enter Re."), _I("Invalid re"), "betreft");
    // Inside a record dialog a letter may be stored without a document.
    if (!values["id_document"].isInt() && !isInRecordDialog())
        return refuse(_I("Please enter a Document."), _I("Invalid document"), "id_document");
    // The numbers are drawn last, so that a refused store draws none.
    try {
        // A number that is already there is kept, so storing a record again draws no new one.
        // Letters without a template get none.
        if (textOf(values, "volgnummer").empty() && values["id_sjabloon"].isInt()) {
            const std::string number = takeTemplateNumber(database, values["id_sjabloon"].asInt());
            // The template may have no counter; the field is then set to none instead of empty
            // text.
            if (vexa::gui::FieldCtrl* field = getField("volgnummer")) field->setValue(number.empty() ? Value() : Value(number));
        }
        // A reference typed by hand is kept; one of blanks alone counts as missing.
        if (vexa::trim(textOf(values, "kenmerk")).empty()) {
            const std::string kenmerk = takeKenmerk(database, currentAuthor().employeeId);
            if (vexa::gui::FieldCtrl* field = getField("kenmerk")) field->setValue(kenmerk);
        }
    } catch (const std::exception& e) {
        // Refuses the store when a number cannot be drawn. A template number drawn just before
        // stays in its field, so the next attempt finds it there.
        vexa::debug("CORRESPONDENCE: no number drawn:", e.what());
        vexa::gui::errormessage(this, e.what(), _I("Error"));
        return false;
    }
    return true;
}

// Each return answers true: neither a declined question nor a failed removal keeps the
// correspondence record from being deleted.
bool FormViewCorrespondentie::onPreDelete() {
    FormViewStdapp::onPreDelete();
    auto record = getCollection().getCurrentObject();
    if (!record) return true;
    const Value document = record->get("id_document");
    if (!document.isInt()) return true;
    Database& database = getTable().getDatabase();
    try {
        // The question is passed as a function because removeDocument puts it after its count of
        // users; for a shared document the dialog does not appear.
        removeDocument(database, document.asInt(), absoluteDirectory(readDocumentSettings().documentpath), [this] {
            return vexa::gui::questionmessage(this, _I("Do you wish to delete the document on the hard drive?"),
                                              _I("Delete")) == vexa::gui::Button::Yes;
        });
    } catch (const std::exception& e) {
        vexa::debug("CORRESPONDENCE: document not removed:", e.what());
    }
    return true;
}

void FormViewCorrespondentie::formalInformalToggle() {
    // Outside the edit state the fields are left untouched.
    if (!getState().isEditState()) return;
    const ValuesMap values = getFieldValues();
    // Compares with the values now in the fields, so texts that are not stored yet take part in
    // the swap.
    const ValuesMap changed = toggleFormalInformal(values, formalInformalOf(getTable().getDatabase(), values));
    for (const auto& [column, value] : changed)
        if (vexa::gui::FieldCtrl* field = getField(column)) field->setValue(value);
}

void FormViewCorrespondentie::printDymoLabelCorrespondentie() {
    auto record = getCollection().getCurrentObject();
    if (!record) return;
    const auto text = etiket::labelCorrespondentie(record->getStringValues());
    // Without a label text there is nothing to print, and the settings are not looked up.
    if (!text) return;
    std::map<std::string, std::string> settings;
    if (vexa::gui::Frame* frame = getParentFrame()) settings = frame->getSettings();
    // Values from the frame take precedence; a name it lacks is read from the settings, with empty
    // text when it is not set, so all three names are present for labelSettingsFrom.
    for (const char* name : {"dymo_filenaam", "dymo_printernaam", "dymo_field1"})
        if (!settings.contains(name)) settings[name] = vexa::getSetting(name).value_or("");
    etiket::printDymo(*text, etiket::labelSettingsFrom(settings));
}

}  // namespace stdapp::correspondentie

/*
 * Gives a relation card its shared operations for notes, correspondence and document import, and
 * helps its store rules and address fields. The constructor registers the operations once;
 * storeContext gathers what the store rules need at the moment of the call. The two fill methods
 * copy postal address parts into visiting address fields, but only in edit mode and only into a
 * field that is still empty.
 */
#include "stdapp/formviewrelatie.h"

#include <ctime>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/documentimport/importcommands.h"
#include "stdapp/functie/functieregels.h"
#include "stdapp/instantie/instantieregels.h"
#include "stdapp/persoon/persoonregels.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/table.h"

namespace stdapp {

FormViewRelatie::FormViewRelatie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description, notitie::NoteCard notes, correspondentie::CardKind kind)
    : FormViewStdapp(parent, std::move(collection), description), notes_(notes) {
    // The three sources of operations all register through this one function. It captures `this`,
    // and the command objects also receive the card itself, so none of them may be used after the
    // card is gone.
    auto offer = [this](const std::string& name, Operation operation) { addOperation(name, std::move(operation)); };
    for (auto& [name, operation] : notitie::noteOperations(*this, notes)) offer(name, std::move(operation));
    correspondence_ = std::make_shared<correspondentie::CorrespondenceCommands>(*this, kind);
    correspondence_->offerOperations(offer);
    documentImport_ = std::make_shared<documentimport::DocumentImportCommands>(*this, kind);
    documentImport_->offerOperations(offer);
}

FormViewRelatie::~FormViewRelatie() = default;

template <class StoreContext>
StoreContext FormViewRelatie::storeContext() const {
    // Works for a context type that has these six members. The database comes first because the
    // country and settings are read through it. The edited id and the time stamp are taken now, so
    // a context kept for later would carry old values.
    StoreContext context;
    context.database = &getTable().getDatabase();
    context.companyCountry = persoon::companyCountry(*context.database);
    context.settings = persoon::databaseSettings(*context.database);
    context.ownId = getCollection().getEditedId();
    context.stamp = persoon::changeStamp(std::time(nullptr));
    context.interactive = vexa::gui::isInteractive();
    return context;
}

void FormViewRelatie::fillFromPostAddress(vexa::gui::FieldCtrl& field, const std::string& other,
                                          const std::string& postStreet) {
    // A value that is already present is left alone, so the user's own entry is not overwritten.
    if (!getState().isEditState() || !field.getValue().isNone()) return;
    const std::string straat = getFieldValueAsString(postStreet);
    // A post office box can't be visited, so nothing is copied from such an address, nor when the
    // postal street is empty.
    if (straat.empty() || instantie::isPostOfficeBox(straat)) return;
    if (vexa::gui::FieldCtrl* source = getField(other)) {
        field.setValue(source->getValue());
        // The copied text is selected, so typing straight away replaces it.
        field.SelectAll();
    }
}

void FormViewRelatie::fillFromPostNumber(vexa::gui::FieldCtrl& field, const std::string& other,
                                         const std::string& postPostcode, const std::string& visitingPostcode) {
    if (!getState().isEditState() || !field.getValue().isNone()) return;
    // The number is copied only when both postcodes are the same text: "2801 AB" against "2801 CD"
    // leaves the field empty.
    if (getFieldValueAsString(postPostcode) != getFieldValueAsString(visitingPostcode)) return;
    if (vexa::gui::FieldCtrl* source = getField(other)) field.setValue(source->getValue());
}

// The template body exists only in this source file, so each context type used elsewhere must be
// instantiated here; otherwise linking fails.
template persoon::StoreContext FormViewRelatie::storeContext<persoon::StoreContext>() const;
template instantie::StoreContext FormViewRelatie::storeContext<instantie::StoreContext>() const;
template functie::StoreContext FormViewRelatie::storeContext<functie::StoreContext>() const;

}  // namespace stdapp

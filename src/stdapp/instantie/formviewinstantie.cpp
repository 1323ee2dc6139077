/*
 * Runs the organisations card. The constructor binds operation names to methods; the field
 * handlers read the card's values, let a rule function work on them and write the result back to
 * the fields. A store passes through onPreStore and onPostStore, a delete through onPreDelete and
 * onPostDelete, and members carry what the second step needs from before the first: the official
 * name, the personal folder and the locked positions. Reports, the positions filter and the
 * position links are handed to shared helpers.
 */
#include "stdapp/instantie/formviewinstantie.h"

#include <ctime>

#include <wx/menu.h>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/documentimport/importcommands.h"
#include "stdapp/functie/functieregels.h"
#include "stdapp/persoonlijkemap.h"
#include "stdapp/rapport.h"
#include "vexa/gui/reporting/tableprint.h"
#include "stdapp/instantie/volgnummerinstantie.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "stdapp/adres/land.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::instantie {

using persoon::text;
using vexa::Value;

// The names given to addOperation are what callers use, so they must stay as they are when a
// method is renamed. Operations that take an argument check the count before they read it.
FormViewInstantie::FormViewInstantie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                     pugi::xml_node description)
    : FormViewRelatie(parent, std::move(collection), description, notitie::NoteCard::Instantie,
                      correspondentie::CardKind::Instantie) {
    addOperation("vulNaam", [this](const vexa::gui::CallContext&) { vulNaam(); });
    addOperation("onSuggestEmailWebsite",
                 [this](const vexa::gui::CallContext& c) { onSuggestEmailWebsite(fieldOf(c)); });
    addOperation("checkDuplicatesOnleave", [this](const vexa::gui::CallContext&) { checkDuplicatesOnleave(); });
    addOperation("fillBezoekAdresWithPostAdres", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        fillBezoekAdresWithPostAdres(fieldOf(c), c.text(0));
    });
    addOperation("fillBezoekHuisnummerWithPostHuisnummer", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        fillBezoekHuisnummerWithPostHuisnummer(fieldOf(c), c.text(0));
    });
    addOperation("zoekKvKnummer", [this](const vexa::gui::CallContext& c) {
        c.expectCount(1);
        zoekKvKnummer(c.text(0));
    });
    addOperation("addFunctie", [this](const vexa::gui::CallContext&) { addFunctie(); });
    addOperation("editFunctie", [this](const vexa::gui::CallContext&) { editFunctie(); });
    addOperation("removeFunctie", [this](const vexa::gui::CallContext&) { removeFunctie(); });
    addOperation("OnFilterMedewerkerButton", [this](const vexa::gui::CallContext& c) {
        wxObject* subject = c.subject();
        // The subject may be the button itself or the event it raised; for an event the button is
        // the event's object. Anything that is not a window becomes null, which chooseWith
        // ignores.
        if (auto* event = dynamic_cast<wxEvent*>(subject)) subject = event->GetEventObject();
        OnFilterMedewerkerButton(dynamic_cast<wxWindow*>(subject));
    });
    offerLinkCommands();
    addOperation("overzichtUitgebreid", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        overzichtUitgebreid();
    });
    addOperation("overzichtSimpel", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        overzichtSimpel();
    });
    addOperation("overzichtContactPersonen", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        overzichtContactPersonen();
    });
}

void FormViewInstantie::overzichtUitgebreid() { overzicht(InstantieRapport::Uitgebreid); }
void FormViewInstantie::overzichtSimpel() { overzicht(InstantieRapport::Simpel); }
void FormViewInstantie::overzichtContactPersonen() { overzicht(InstantieRapport::ContactPersonen); }

// Shared by the three reports, which differ only in `kind`. When the arguments are not ok it ends
// without a message; an empty choice of records does get one.
void FormViewInstantie::overzicht(InstantieRapport kind) {
    const PrintArguments arguments = getPrintArguments(this, getCollection(), defaultSubtitle(kind));
    if (!arguments.ok) return;
    if (arguments.ids.empty()) {
        vexa::gui::errormessage(this,
                                kind == InstantieRapport::ContactPersonen
                                    ? _I("Unable to give a report of 0 cards")
                                    : _I("Unable to state a report of 0 cards"),
                                _I("Report"));
        return;
    }
    vexa::gui::printData(instantieRapport(getTable().getDatabase(), kind, arguments.ids, _I("Organisations"),
                                          arguments.subtitle, reportDate(std::time(nullptr))),
                         this);
}

void FormViewInstantie::onAfterOpenApp() {
    // Without a start record the current record stays; the positions filter is set in either case.
    if (const auto start = startRecord(getTable().getDatabase())) getCollection().setCurrentNumberById(*start);
    setPositionFilter(PositionFilter::Active);
}

void FormViewInstantie::setPositionFilter(PositionFilter filter) { positionFilter_.set(*this, filter); }

void FormViewInstantie::OnFilterMedewerkerButton(wxWindow* button) { positionFilter_.chooseWith(*this, button); }

Settings FormViewInstantie::getSettings() const { return persoon::databaseSettings(getTable().getDatabase()); }

std::string FormViewInstantie::getCompanyCountry() const { return persoon::companyCountry(getTable().getDatabase()); }

std::optional<std::int64_t> FormViewInstantie::editedId() const { return getCollection().getEditedId(); }

void FormViewInstantie::onNew() {
    FormViewStdapp::onNew();
    const Settings settings = getSettings();
    // Prefills the new record from the setting. A missing or empty setting leaves the field alone.
    auto it = settings.find("ss_aanmanen");
    if (it != settings.end() && !it->second.empty()) setFieldValueFromString("ss_aanmanen_klant", it->second);
}

void FormViewInstantie::onEdit() {
    FormViewStdapp::onEdit();
    // Kept for onPostStore, which compares it with the stored name to decide whether the positions
    // need a new display text.
    officialNameAtEdit_ = text(getFieldValues(), "naam_officieel");
}

void FormViewInstantie::vulNaam() {
    if (!getState().isEditState()) return;
    ValuesMap values = getFieldValues();
    // The qualified name is needed: inside the class, plain vulNaam finds this method and not the
    // rule function. The fields are written only when the rule reports a change.
    if (stdapp::instantie::vulNaam(values)) {
        for (const char* column : {"naam", "naam_officieel"})
            if (vexa::gui::FieldCtrl* field = getField(column)) field->setValue(values[column]);
    }
    // Runs even when no name was filled in, because the name just left may itself have been
    // edited.
    checkDuplicatesOnleave();
}

void FormViewInstantie::onSuggestEmailWebsite(vexa::gui::FieldCtrl& field) {
    if (!getState().isEditState()) return;
    const Value email = field.getValue();
    // A field without text skips the suggestion, but the duplicate check below still runs.
    if (email.isText()) {
        if (auto website = suggestWebsite(email.asText())) {
            if (vexa::gui::FieldCtrl* target = getField("website")) target->setValue(Value(*website));
        }
    }
    checkDuplicatesOnleave();
}

// Works on the values now in the fields, not on the stored ones, so the colours follow the user's
// typing before anything is stored.
void FormViewInstantie::checkDuplicatesOnleave() {
    if (!getState().isEditState()) return;
    const ValuesMap values = getFieldValues();
    persoon::colourDuplicateFields(*this, checkDuplicates(getTable(), values, getSettings(), editedId()), values);
}

void FormViewInstantie::fillBezoekAdresWithPostAdres(vexa::gui::FieldCtrl& field, const std::string& other) {
    fillFromPostAddress(field, other, "post_straatnaam");
}

void FormViewInstantie::fillBezoekHuisnummerWithPostHuisnummer(vexa::gui::FieldCtrl& field, const std::string& other) {
    fillFromPostNumber(field, other, "post_postcode", "bezoek_postcode");
}

void FormViewInstantie::zoekKvKnummer(const std::string& fieldName) {
    // Trimmed first, so a field with only blanks counts as empty and opens the search page.
    const std::string number = vexa::trim(getFieldValueAsString(fieldName));
    std::optional<std::string> address = vexa::getSetting(number.empty() ? "kvk_search_url" : "kvk_lookup_url");
    if (!address || address->empty()) {
        vexa::gui::errormessage(_I("The address of the trade register is not set"), _I("Error"));
        return;
    }
    // The check comes before the number is appended: "12.345" is refused with a message and
    // nothing is opened.
    if (!number.empty()) {
        // Only digits go into the address.
        if (number.find_first_not_of("0123456789") != std::string::npos) {
            vexa::gui::errormessage(_I("A trade register number holds digits only"), _I("Error"));
            return;
        }
        *address += kvkNumber(number);
    }
    // A failure to open is only logged; the user gets no message.
    if (!vexa::openWithDesktop(*address)) vexa::debug("The trade register could not be opened:", *address);
}

// Answers whether the store may go on. The base class checks first, and its refusal ends the store
// before any organisation rule runs.
bool FormViewInstantie::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // Cleared first, so that a new record does not inherit the folder of the record stored before
    // it. For an existing record the folder must be read here, while the table still holds the old
    // value.
    personalFolderBefore_.clear();
    if (const auto id = editedId()) personalFolderBefore_ = text(getTable().getObjectById(*id)->getValues(), "personal_folder");
    ValuesMap values = getFieldValues();
    StoreContext context = storeContext<StoreContext>();
    // Passed as a function, so a sequence number is taken only if the rules call for one. The
    // lambda copies the database pointer and does not refer to the local context.
    context.takeSequenceNumber = [db = context.database] { return takeVolgnummerInstantie(*db); };
    const StoreOutcome outcome = storeRules(values, context);
    // Written back on refusal too, so the card shows what the rules made of the values while the
    // user corrects them.
    setFieldValues(values);
    if (!outcome.accepted && !outcome.focus.empty()) {
        if (vexa::gui::FieldCtrl* field = getField(outcome.focus)) field->SetFocus();
    }
    return outcome.accepted;
}

void FormViewInstantie::onPostStore(std::int64_t id) {
    FormViewStdapp::onPostStore(id);
    vexa::persistence::Database& database = getTable().getDatabase();
    // Read from the table again, so the comparisons below use what was stored and not what the
    // fields show.
    const ValuesMap stored = getTable().getObjectById(id)->getValues();
    // The display texts are rewritten only for a changed official name, which spares a pass over
    // all positions of the organisation on other stores.
    if (text(stored, "naam_officieel") != officialNameAtEdit_) {
        functie::updatePersoonInstantie(database,
                                        {vexa::persistence::Condition::equals("Functie", "id_instantie", id)});
    }
    // A record counts as new when its change stamp equals its creation stamp. This relies on both
    // getting the same text at the first store and on later stores renewing only the change stamp.
    const bool created = text(stored, "datum_gewijzigd") == text(stored, "datum_aangemaakt");
    // A record just created: offer to link a person to it.
    if (created && persoon::settingIsOn(getSettings(), "wizard") && vexa::gui::isInteractive()) {
        wizard("Person", "Company", "Persoon", "Functie", "id_instantie", "id_persoon", id, "functie", 0);
    }
    // Receives the folder from before and after the store; the old one is empty for a new record.
    offerPersonalFolderCopy(this, personalFolderBefore_, text(stored, "personal_folder"),
                            persoon::settingIsOn(getSettings(), "externalfolder"), created);
}

bool FormViewInstantie::onPreDelete() {
    const auto id = getCollection().getCurrentId();
    // Without a current record there is nothing to delete, so the delete is refused.
    if (!id) return false;
    vexa::persistence::Database& database = getTable().getDatabase();
    // Starts empty, so that ids from an earlier delete are not released again. deleteRules fills
    // it with the positions it locked.
    lockedPositions_.clear();
    if (!deleteRules(database, *id, lockedPositions_)) {
        // A refusal can come after some positions were locked. They are released here, because
        // onPostDelete does not follow a refused delete and they would stay locked.
        for (std::int64_t f : lockedPositions_) database.getTableByName("Functie").releaseRecord(f);
        lockedPositions_.clear();
        return false;
    }
    return FormViewStdapp::onPreDelete();
}

void FormViewInstantie::onPostDelete(std::int64_t id) {
    vexa::persistence::Database& database = getTable().getDatabase();
    // The positions go now; their locks go with them.
    afterDelete(database, id);
    // Released only after afterDelete, so the positions are held until it has dealt with them.
    for (std::int64_t f : lockedPositions_) database.getTableByName("Functie").releaseRecord(f);
    lockedPositions_.clear();
}

namespace {

// One description for adding, editing and removing, so the three agree on the link columns:
// id_instantie for this card, id_persoon for the person.
const functie::PositionLinks kPositionLinks{"id_instantie", "id_persoon", "Persoon", "Person", "Company", 0,
                                            "function", false};

}  // namespace

const functie::PositionLinks& FormViewInstantie::positionLinks() { return kPositionLinks; }

// These three only pass the card and the shared description on; a change to the steps themselves
// belongs in the functie helpers.
void FormViewInstantie::addFunctie() { functie::addPosition(*this, kPositionLinks); }
void FormViewInstantie::editFunctie() { functie::editPosition(*this, kPositionLinks); }
void FormViewInstantie::removeFunctie() { functie::removePosition(*this, kPositionLinks); }

}  // namespace stdapp::instantie

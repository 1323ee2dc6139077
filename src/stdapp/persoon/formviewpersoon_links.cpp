// The persons card's commands of its links page: positions,
// characteristics, the selections through them and e-mail.
#include <wx/window.h>

#include "stdapp/etiket/etikettekst.h"
#include "stdapp/etiket/labelprinter.h"
#include "stdapp/kenmerk/kenmerkkoppelingen.h"
#include "stdapp/knophulp.h"
#include "stdapp/project/projectkoppelingen.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::persoon {

namespace {

// The source of a call: the window that ran it.
wxWindow* callingWindow(const vexa::gui::CallContext& c) {
    // The subject of a call is either the window itself or the event that window raised; an event
    // is swapped for its event object before the last cast. A subject that is neither, or none at
    // all, comes out as null, since dynamic_cast passes null through.
    wxObject* subject = c.subject();
    if (auto* event = dynamic_cast<wxEvent*>(subject)) subject = event->GetEventObject();
    return dynamic_cast<wxWindow*>(subject);
}

}  // namespace

// Makes the page's commands callable by name. Commands without arguments share one table and one
// loop; the help dialog and the filter button are added apart, because the first calls a free
// function and the second needs the window the call came from.
void FormViewPersoon::offerLinkCommands() {
    using Context = vexa::gui::CallContext;
    const std::pair<const char*, void (FormViewPersoon::*)()> commands[] = {
        {"addFunctie", &FormViewPersoon::addFunctie},
        {"editFunctie", &FormViewPersoon::editFunctie},
        {"removeFunctie", &FormViewPersoon::removeFunctie},
        {"sendEmailFunction", &FormViewPersoon::sendEmailFunction},
        {"addProject", &FormViewPersoon::addProject},
        {"editProject", &FormViewPersoon::editProject},
        {"removeProject", &FormViewPersoon::removeProject},
        {"addKenmerk", &FormViewPersoon::addKenmerk},
        {"editKenmerk", &FormViewPersoon::editKenmerk},
        {"removeKenmerk", &FormViewPersoon::removeKenmerk},
        {"toevoegenKenmerk", &FormViewPersoon::toevoegenKenmerk},
        {"selecterenOpInstantie", &FormViewPersoon::selecterenOpInstantie},
        {"selecterenOpKenmerk", &FormViewPersoon::selecterenOpKenmerk},
        {"selecteerFunctieKaarten", &FormViewPersoon::selecteerFunctieKaarten},
        {"selecteerLossePersonen", &FormViewPersoon::selecteerLossePersonen},
        {"printDymoLabelPersoon", &FormViewPersoon::printDymoLabelPersoon},
        {"printDymoLabelSSAflever", &FormViewPersoon::printDymoLabelSSAflever},
        {"printDymoLabelContact", &FormViewPersoon::printDymoLabelContact},
    };
    addOperation("openHelpDialog", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        openHelpDialog(*this, personsButtonHelp());
    });
    // Each lambda keeps its own copy of the member pointer, because the table is a local of this
    // method and is gone when a command runs later. It also holds `this`, so the operations may
    // not outlive the card.
    for (const auto& [name, command] : commands)
        addOperation(name, [this, command = command](const Context& c) {
            // The count is checked before the command starts, so a call with arguments is stopped
            // before it can change a link.
            c.expectCount(0);
            (this->*command)();
        });
    addOperation("OnFilterMedewerkerButton", [this](const Context& c) { OnFilterMedewerkerButton(callingWindow(c)); });
}

void FormViewPersoon::onAfterOpenApp() { setPositionFilter(PositionFilter::Active); }

// The start of the program, other callers and the filter button all work through the one
// positionFilter_ member, so a choice by button acts on the same filter that was set to Active at
// the start.
void FormViewPersoon::setPositionFilter(PositionFilter filter) { positionFilter_.set(*this, filter); }

void FormViewPersoon::OnFilterMedewerkerButton(wxWindow* button) { positionFilter_.chooseWith(*this, button); }

namespace {

// Describes a position as seen from the person: id_persoon is this card's side, id_instantie the
// organisation's. The values are matched by place, so their order must follow PositionLinks.
// Adding, editing, removing, e-mail and the contact label share this one description and so agree
// on the columns.
const functie::PositionLinks kPositionLinks{"id_persoon", "id_instantie", "Instantie", "Company", "Person", 1,
                                            "Position", true};

}  // namespace

void FormViewPersoon::addFunctie() { functie::addPosition(*this, kPositionLinks); }
void FormViewPersoon::editFunctie() { functie::editPosition(*this, kPositionLinks); }
void FormViewPersoon::removeFunctie() { functie::removePosition(*this, kPositionLinks); }

void FormViewPersoon::sendEmailFunction() { functie::sendEmailFunction(*this, kPositionLinks); }

void FormViewPersoon::printDymoLabelContact() { functie::printDymoLabelContact(*this, kPositionLinks); }

namespace {

// The three refusals stand in the order add, edit, remove, and are matched by place like the
// columns before them.
const kenmerk::HolderLinks kCharacteristicLinks{
    "Persoon", "id_persoon", "id_instantie", "achternaam",
    _N("You cannot add a Kenmerk_Koppeling while in editmode, save card first"),
    _N("You cannot edit a Kenmerk_Koppeling while in editmode, save card first"),
    _N("You cannot remove a Kenmerk_Koppeling while in editmode, save card first")};

}  // namespace

namespace {

const project::ProjectLinks kProjectLinks{"id_persoon", "Person", {"Project_Koppeling"},
                                          {"id_functie", "id_instantie"}};

}  // namespace

void FormViewPersoon::addProject() { project::addProjectLink(*this, kProjectLinks); }
void FormViewPersoon::editProject() { project::editProjectLink(*this, kProjectLinks); }
void FormViewPersoon::removeProject() { project::removeProjectLink(*this, kProjectLinks); }

void FormViewPersoon::addKenmerk() { kenmerk::addLink(*this, kCharacteristicLinks); }
void FormViewPersoon::editKenmerk() { kenmerk::editLink(*this, kCharacteristicLinks); }
void FormViewPersoon::removeKenmerk() { kenmerk::removeLink(*this, kCharacteristicLinks); }
void FormViewPersoon::toevoegenKenmerk() { kenmerk::linkToCollectionOrSelection(*this, kCharacteristicLinks); }

// Goes through the Functie records, which pair a person in id_persoon with an organisation in
// id_instantie; the table in between comes first, then the table the user picks from.
void FormViewPersoon::selecterenOpInstantie() {
    selecterenOpTussenTabel("Functie", "id_persoon", "Instantie", "id_instantie");
}

// The same route as for organisations, with Kenmerk_Koppeling as the table in between.
void FormViewPersoon::selecterenOpKenmerk() {
    selecterenOpTussenTabel("Kenmerk_Koppeling", "id_persoon", "Kenmerk", "id_kenmerk");
}

void FormViewPersoon::selecteerFunctieKaarten() { selecteerGekoppeldeKaarten("Functie", "id_persoon"); }

// Loose persons are the Persoon records that no Functie record points to through id_persoon.
void FormViewPersoon::selecteerLossePersonen() { selecteerEmptyList("Persoon", "Functie", "id_persoon"); }

void FormViewPersoon::printDymoLabelPersoon() { printPersonLabel(false); }

void FormViewPersoon::printDymoLabelSSAflever() { printPersonLabel(true); }

// Both person labels run through here, so they take the same record, company country and label
// settings and differ only in the builder of the text. Without a current record nothing is printed
// and no message is shown.
void FormViewPersoon::printPersonLabel(bool aflever) {
    const auto record = getCollection().getCurrentObject();
    if (!record) return;
    vexa::persistence::Database& database = getTable().getDatabase();
    const etiket::Values values = record->getStringValues();
    const std::string country = getCompanyCountry();
    const std::string text = aflever ? etiket::persoonAfleverLabelText(database, values, country)
                                     : etiket::persoonLabelText(database, values, country);
    etiket::printDymo(text, etiket::labelSettingsFrom(getSettings()));
}

}  // namespace stdapp::persoon

// The organisations card's commands of its links page besides the
// positions: characteristics, the selections through them and e-mail.
#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/etiket/labelprinter.h"
#include "stdapp/kenmerk/kenmerkkoppelingen.h"
#include "stdapp/knophulp.h"
#include "stdapp/project/projectkoppelingen.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::instantie {

namespace {

// The add, edit, remove and bulk commands below pass this one constant to the kenmerk functions,
// so they work with the same table, key column and refusal texts. A change here reaches all four.
const kenmerk::HolderLinks kCharacteristicLinks{
    "Instantie", "id_instantie", "id_persoon", "naam_officieel",
    _N("You cannot add an attribute while in editmode, save card first"),
    _N("You cannot edit an attribute while in editmode, save card first"),
    _N("You cannot remove an attribute while in editmode, save card first")};

}  // namespace

// Puts the commands in a table of names and member pointers, so that one loop gives each the same
// wrapper: check that no arguments came, then call the method. A further command without arguments
// needs just a row here; one that takes arguments does not fit the pointer type.
void FormViewInstantie::offerLinkCommands() {
    const std::pair<const char*, void (FormViewInstantie::*)()> commands[] = {
        {"sendEmailFunction", &FormViewInstantie::sendEmailFunction},
        {"addProject", &FormViewInstantie::addProject},
        {"editProject", &FormViewInstantie::editProject},
        {"removeProject", &FormViewInstantie::removeProject},
        {"addKenmerk", &FormViewInstantie::addKenmerk},
        {"editKenmerk", &FormViewInstantie::editKenmerk},
        {"removeKenmerk", &FormViewInstantie::removeKenmerk},
        {"toevoegenKenmerk", &FormViewInstantie::toevoegenKenmerk},
        {"selecterenOpKenmerk", &FormViewInstantie::selecterenOpKenmerk},
        {"selecteerFunctieKaarten", &FormViewInstantie::selecteerFunctieKaarten},
        {"selecteerLegeOrganisaties", &FormViewInstantie::selecteerLegeOrganisaties},
        {"printDymoLabelPost", &FormViewInstantie::printDymoLabelPost},
        {"printDymoLabelBezoek", &FormViewInstantie::printDymoLabelBezoek},
        {"printDymoLabelContact", &FormViewInstantie::printDymoLabelContact},
    };
    // Registered apart from the table because openHelpDialog is called with the card and the help
    // text as arguments, which a pointer to a member without parameters cannot express.
    addOperation("openHelpDialog", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        openHelpDialog(*this, organisationsButtonHelp());
    });
    // The init-capture copies the member pointer into the lambda. The copy is needed because
    // `commands` is a local array that is gone once this method returns, while the operations are
    // called later.
    for (const auto& [name, command] : commands)
        addOperation(name, [this, command = command](const vexa::gui::CallContext& c) {
            c.expectCount(0);
            (this->*command)();
        });
}

void FormViewInstantie::sendEmailFunction() { functie::sendEmailFunction(*this, positionLinks()); }

void FormViewInstantie::printDymoLabelContact() { functie::printDymoLabelContact(*this, positionLinks()); }

void FormViewInstantie::printDymoLabelPost() { printOrganisationLabel(etiket::InstantieAdres::Post); }

void FormViewInstantie::printDymoLabelBezoek() { printOrganisationLabel(etiket::InstantieAdres::Bezoek); }

// Shared by the mail and visiting labels, which differ in `adres` alone. The text is made from the
// values of the collection's current record, not from the card's fields.
void FormViewInstantie::printOrganisationLabel(etiket::InstantieAdres adres) {
    const auto record = getCollection().getCurrentObject();
    // Without a current record the command ends silently, before the label settings are read.
    if (!record) return;
    const std::string text =
        etiket::instantieLabelText(getTable().getDatabase(), record->getStringValues(), adres, getCompanyCountry());
    etiket::printDymo(text, etiket::labelSettingsFrom(getSettings()));
}

namespace {

const project::ProjectLinks kProjectLinks{"id_instantie", "Company", {"Project_Koppeling", "Project"},
                                          {"id_functie", "id_persoon"}};

}  // namespace

void FormViewInstantie::addProject() { project::addProjectLink(*this, kProjectLinks); }
void FormViewInstantie::editProject() { project::editProjectLink(*this, kProjectLinks); }
void FormViewInstantie::removeProject() { project::removeProjectLink(*this, kProjectLinks); }

void FormViewInstantie::addKenmerk() { kenmerk::addLink(*this, kCharacteristicLinks); }
void FormViewInstantie::editKenmerk() { kenmerk::editLink(*this, kCharacteristicLinks); }
void FormViewInstantie::removeKenmerk() { kenmerk::removeLink(*this, kCharacteristicLinks); }
void FormViewInstantie::toevoegenKenmerk() { kenmerk::linkToCollectionOrSelection(*this, kCharacteristicLinks); }

// Names the whole path from organisation to characteristic: `Kenmerk_Koppeling` refers to the
// organisation by `id_instantie` and to the characteristic by `id_kenmerk`.
void FormViewInstantie::selecterenOpKenmerk() {
    selecterenOpTussenTabel("Kenmerk_Koppeling", "id_instantie", "Kenmerk", "id_kenmerk");
}

// `Functie` holds `id_instantie` itself, so unlike the selection on characteristics this one needs
// no table in between.
void FormViewInstantie::selecteerFunctieKaarten() { selecteerGekoppeldeKaarten("Functie", "id_instantie"); }

void FormViewInstantie::selecteerLegeOrganisaties() { selecteerEmptyList("Instantie", "Functie", "id_instantie"); }

}  // namespace stdapp::instantie

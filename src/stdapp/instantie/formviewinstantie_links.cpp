// The organisations card's commands of its links page besides the
// positions: characteristics, the selections through them and e-mail.
#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/kenmerk/kenmerkkoppelingen.h"
#include "stdapp/knophulp.h"
#include "stdapp/project/projectkoppelingen.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"

namespace stdapp::instantie {

namespace {

constexpr const char* kPositions = "Functie.id_instantie";

const kenmerk::HolderLinks kCharacteristicLinks{
    "Instantie", "id_instantie", "id_persoon", "naam_officieel",
    _N("You cannot add an attribute while in editmode, save card first"),
    _N("You cannot edit an attribute while in editmode, save card first"),
    _N("You cannot remove an attribute while in editmode, save card first")};

}  // namespace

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
    };
    addOperation("openHelpDialog", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        openHelpDialog(*this, organisationsButtonHelp());
    });
    for (const auto& [name, command] : commands)
        addOperation(name, [this, command = command](const vexa::gui::CallContext& c) {
            c.expectCount(0);
            (this->*command)();
        });
}

void FormViewInstantie::sendEmailFunction() {
    if (getCollection().getState().isEditState()) {
        vexa::gui::errormessage(this, _I("You cannot use this button in editmode, save card first"),
                                _I("Unsaved card"));
        return;
    }
    auto list = getRefereeLists().find(kPositions);
    if (list != getRefereeLists().end() && list->second->getCollection().getCurrentId()) sendEmail(kPositions);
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

void FormViewInstantie::selecterenOpKenmerk() {
    selecterenOpTussenTabel("Kenmerk_Koppeling", "id_instantie", "Kenmerk", "id_kenmerk");
}

void FormViewInstantie::selecteerFunctieKaarten() { selecteerGekoppeldeKaarten("Functie", "id_instantie"); }

void FormViewInstantie::selecteerLegeOrganisaties() { selecteerEmptyList("Instantie", "Functie", "id_instantie"); }

}  // namespace stdapp::instantie

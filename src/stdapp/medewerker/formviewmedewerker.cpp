/*
 * Checks an employee before it is stored or deleted, changes its password and fills empty fields
 * from the linked person. Starting an edit records the login name in previousLoginName_, and
 * onPreStore later compares the field with it, so onNew or onEdit must have run before a store.
 * The pre-hooks answer false after showing their own message, which stops the action. Work after a
 * delete or at start-up only logs its failures, since there is nothing left to refuse.
 */
#include "stdapp/medewerker/formviewmedewerker.h"

#include "stdapp/medewerker/medewerkerregels.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/fieldrules.h"
#include "vexa/gui/fields/passfield.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::medewerker {

namespace gui = vexa::gui;
using vexa::users::PasswordChange;

// The operations capture this, so they must not be called after the card is gone.
// offerListCommands registers the commands of the tasks page and sets up the lists, for which the
// base class must already be constructed.
FormViewMedewerker::FormViewMedewerker(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                       pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    addOperation("changePass", [this](const gui::CallContext&) { changePass(); });
    addOperation("onEnterBriefnaam", [this](const gui::CallContext&) { onEnterBriefnaam(); });
    addOperation("onEnterBriefnaamInformeel", [this](const gui::CallContext&) { onEnterBriefnaamInformeel(); });
    addOperation("onEnterInitialen", [this](const gui::CallContext&) { onEnterInitialen(); });
    offerListCommands();
}

// A missing field, a value that is not text and a getValue that throws all give an empty string.
// Callers can therefore treat each of them as "not filled in" without handling exceptions.
std::string FormViewMedewerker::fieldText(const std::string& column) const {
    gui::FieldCtrl* field = getField(column);
    if (!field) return {};
    try {
        const vexa::Value value = field->getValue();
        return value.isText() ? value.asText() : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void FormViewMedewerker::focusField(const std::string& column) {
    if (gui::FieldCtrl* field = getField(column)) field->SetFocus();
}

void FormViewMedewerker::onNew() {
    FormViewStdapp::onNew();
    // An empty previous name makes onPreStore skip its session test, since a new record has no
    // earlier name that could be logged in.
    previousLoginName_.clear();
}

void FormViewMedewerker::onEdit() {
    FormViewStdapp::onEdit();
    // Cleared before the read, so that a failed read cannot leave the name of the record edited
    // before this one.
    previousLoginName_.clear();
    if (const auto id = getCollection().getEditedId()) {
        try {
            const vexa::Value& name = getTable().getObjectById(*id)->get("inlognaam");
            if (name.isText()) previousLoginName_ = name.asText();
        } catch (const std::exception& e) {
            vexa::debug("Employee card: the edited record cannot be read:", e.what());
        }
    }
}

// The tests run from person to login name to letter name, and the first that fails ends the store.
// The fields are changed along the way: the login name is normalised, the search name rebuilt and
// a typed password hashed.
bool FormViewMedewerker::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    const bool isNew = getState().name() == std::string("StateEditNew");
    // A new record has no id of its own to hand to the duplicate tests below.
    const std::optional<std::int64_t> ownId = isNew ? std::nullopt : getCollection().getEditedId();
    vexa::persistence::Table& employees = getTable();

    gui::FieldCtrl* personField = getField("id_persoon");
    const vexa::Value person = personField ? personField->getValue() : vexa::Value();
    if (!person.isInt()) {
        gui::errormessage(this, "Please select person", _I("Error"));
        return false;
    }
    // The question appears only for a new record whose person is already an employee; any answer
    // but Yes stops the store.
    if (isNew && isEmployee(employees, person.asInt(), ownId) &&
        gui::questionmessage(this, _I("You already have this person as an employee, are you sure you want to save?"),
                             _I("Error")) != gui::Button::Yes)
        return false;

    const std::string loginName = normalizedLoginName(fieldText("inlognaam"));
    // Both names are normalised before comparing, so retyping the same name in another case is no
    // change. The session is looked up under the stored name, not the new one. This comes before
    // the test for empty, so clearing the name of a logged-in employee gives the session message.
    if (!previousLoginName_.empty() && loginName != normalizedLoginName(previousLoginName_) &&
        hasSession(employees.getDatabase(), previousLoginName_)) {
        gui::errormessage(this, "U kunt de loginnaam niet wijzigen, want deze persoon is ingelogd.", "error");
        return false;
    }
    if (loginName.empty()) {
        gui::errormessage(this, "Please enter login name", _I("Invalid data"));
        focusField("inlognaam");
        return false;
    }
    // A login name that is not empty was read from this field, so the field exists. Writing the
    // normalised form back makes the value that is compared for uniqueness also the one that is
    // stored.
    getField("inlognaam")->setValue(loginName);
    if (loginNameTaken(employees, loginName, ownId)) {
        gui::errormessage(this, "You allready have this login name on a user, login name must be unique", "error");
        return false;
    }
    const std::string letterName = fieldText("briefnaam");
    // A letter name of only spaces counts as missing.
    if (vexa::trim(letterName).empty()) {
        gui::errormessage(this, "Please enter Lettername formal", _I("Invalid data"));
        focusField("briefnaam");
        return false;
    }
    if (gui::FieldCtrl* search = getField("zoeknaam")) search->setValue(searchName(loginName, letterName));

    // A typed password is stored only as its hash; an untouched field keeps
    // the stored value.
    if (auto* password = dynamic_cast<gui::PassField*>(getField("wachtwoord")); password && password->isTouched()) {
        // Hashing comes after the last test that can refuse. Done earlier, a refused store would
        // leave the hash in the field, and the next attempt could hash it again.
        const vexa::Value typed = password->getValue();
        password->setValue(protectedPassword(typed.isText() ? typed.asText() : std::string()));
    }
    return true;
}

bool FormViewMedewerker::onPreDelete() {
    std::string loginName;
    if (const auto id = getCollection().getCurrentId()) {
        try {
            const vexa::Value& name = getTable().getObjectById(*id)->get("inlognaam");
            if (name.isText()) loginName = name.asText();
        } catch (const std::exception& e) {
            vexa::debug("Employee card: the record to delete cannot be read:", e.what());
        }
    }
    // The session is tested before the base class has its turn, so a refusal here runs none of its
    // delete steps.
    if (hasSession(getTable().getDatabase(), loginName)) {
        gui::errormessage(this, "You cannot delete users who are logged in", "error");
        return false;
    }
    return FormViewStdapp::onPreDelete();
}

void FormViewMedewerker::onPostDelete(std::int64_t id) {
    FormViewStdapp::onPostDelete(id);
    try {
        // The employee is already deleted at this point, so a failure is logged rather than passed
        // on.
        removePrivilegesUser(getTable().getDatabase(), id);
    } catch (const std::exception& e) {
        vexa::debug(vexa::format("The privileges user of employee %i could not be removed:", id), e.what());
    }
}

void FormViewMedewerker::onAfterOpenApp() {
    if (!settingHasValue("toonmedewerkertaken", "True")) return;
    gui::Frame* frame = getParentFrame();
    if (!frame) return;
    // The order matters: the employees' view is selected first, then the employee made current,
    // and only then are its page and notes shown. When the employee is not in the list, the view
    // stays selected and the last two steps are left out.
    frame->select(gui::tableViewUrl(getTable().getName()));
    // The guest has no employee record: the card stays where it is.
    if (const auto employee = frame->getEmployeeId()) {
        try {
            getCollection().setCurrentNumberById(*employee);
        } catch (const std::exception& e) {
            vexa::debug("Employee card: the logged-in employee is not in the list:", e.what());
            return;
        }
        // Notebook pages count from 0, so this is the second page.
        showPage(1);
        unfinishedByDate();
    }
}

void FormViewMedewerker::changePass() {
    if (!checkBeforeAction({"selfCollectionNotEmpty", "selfCollectionNotEditing",
                            ActionCheck("permissionCheck", {"CHANGEPASSWORD"})},
                           std::string("Change Password")))
        return;
    const auto id = getCollection().getCurrentId();
    if (!id) return;
    // Only a wrong current password or a mismatch comes round again: their break leaves the
    // switch, not the loop, and a fresh dialog opens. Cancelling, success and a failed store all
    // return.
    while (true) {
        const gui::PasswordChangeAnswer answer = gui::changepassworddialog(this);
        if (answer.button != gui::Button::Ok) return;
        switch (changePassword(getTable(), *id, answer.current, answer.newPassword, answer.retyped)) {
        case PasswordChange::Changed:
            // The change is made on the table, not through the card's fields, so the card has to
            // show its record again.
            showCurrentRecord();
            gui::infomessage(this, _I("Your password has changed succesfully."), _I("Password changed"));
            return;
        case PasswordChange::WrongCurrent:
            gui::errormessage(this, "The current password you supplied is not correct.", _I("Error"));
            break;
        case PasswordChange::Mismatch:
            gui::errormessage(this, "The passwords you entered did not match.", _I("Error"));
            break;
        case PasswordChange::Failed:
            gui::errormessage(this, "The password could not be stored in the database.", _I("Error"));
            return;
        }
    }
}

void FormViewMedewerker::fillFromPerson(const std::string& column, const std::string& personColumn) {
    gui::FieldCtrl* field = getField(column);
    gui::FieldCtrl* personField = getField("id_persoon");
    // A disabled field is left alone, and so is one that already holds text, so entering a field
    // never overwrites what the user typed.
    if (!field || !personField || !field->isEnabled() || !fieldText(column).empty()) return;
    const vexa::Value person = personField->getValue();
    if (!person.isInt()) return;
    try {
        auto record = getTableByName("Persoon").getObjectById(person.asInt());
        // The person's value travels as text and is parsed by the type of the receiving field, so
        // the two columns need not have the same type.
        field->setValue(field->getType()->fromString(record->getField(personColumn).getAsString()));
    } catch (const std::exception& e) {
        vexa::debug(vexa::format("Employee card: %s cannot be filled from the person:", column), e.what());
    }
}

void FormViewMedewerker::onEnterBriefnaam() { fillFromPerson("briefnaam", "naam_volledig_formeel"); }
void FormViewMedewerker::onEnterBriefnaamInformeel() {
    fillFromPerson("briefnaam_informeel", "naam_volledig_informeel");
}
void FormViewMedewerker::onEnterInitialen() { fillFromPerson("initialen", "initialen"); }

}  // namespace stdapp::medewerker

/*
 * Runs a command's checks in list order and stops at the first that fails, so the user sees at
 * most one message. Each check is picked by comparing its name, asks the CheckSubject for the
 * collection or right it needs, and answers true to let the command go on. An empty list passes.
 */
#include "stdapp/actionchecks.h"

#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"

namespace stdapp {

namespace {


bool notEditing(const vexa::model::Collection* collection, const std::string& table,
                const std::optional<std::string>& message) {
    // A table without a shown collection cannot be in edit mode, so null passes here, whereas a
    // missing linked list fails its check.
    if (!collection || !collection->getState().isEditState()) return true;
    // Message "Add Function" and table "Land" give "You can not Add Function while Land is in
    // editmode" before translation; without a message the check fails silently.
    if (message)
        vexa::gui::errormessage(vexa::format(_I("You can not %s while %s is in editmode"), _I(*message), _I(table)),
                                _I("Error"));
    return false;
}

bool runCheck(const CheckSubject& subject, const ActionCheck& check, const std::optional<std::string>& message) {
    const auto& args = check.arguments;
    // Fails without a message, even when the command passed one.
    if (check.name == "selfCollectionNotEmpty") return !subject.ownCollection().isEmpty();
    if (check.name == "selfCollectionNotEditing")
        return notEditing(&subject.ownCollection(), subject.ownTableName(), message);
    if (check.name == "otherCollectionNotEditing") {
        if (args.empty()) return true;
        return notEditing(subject.shownCollection(args[0]), args[0], message);
    }
    if (check.name == "permissionCheck") {
        if (args.empty()) return true;
        // The first argument is the privilege and the rest qualify it: {"a", "b", "c"} asks for
        // "a" with ["b", "c"].
        if (subject.hasPermission(args[0], std::vector<std::string>(args.begin() + 1, args.end()))) return true;
        if (message)
            vexa::gui::infomessage(vexa::format(_I("You don't have enough rights to perform '%s'"), _I(*message)),
                                   _I("Action denied"));
        return false;
    }
    if (check.name == "refereeListNotEmpty") {
        if (args.empty()) return true;
        const vexa::model::Collection* list = subject.refereeListCollection(args[0]);
        return list && !list->isEmpty();
    }
    vexa::debug("Unknown action check skipped:", check.name);
    return true;
}

}  // namespace

bool checkBeforeAction(const CheckSubject& subject, const std::vector<ActionCheck>& checks,
                       const std::optional<std::string>& message) {
    for (const ActionCheck& check : checks)
        if (!runCheck(subject, check, message)) return false;
    return true;
}

}  // namespace stdapp

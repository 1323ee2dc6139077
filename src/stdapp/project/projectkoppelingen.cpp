/*
 * Adds, edits and removes the links between a card's record and projects, kept as rows of
 * Project_Koppeling. What differs per card, such as its column and the tables to check, comes in
 * through ProjectLinks. Each command first goes through allowed and stops there on a refusal;
 * otherwise it hands the work to the card's wizard, editTabel or removeRefereeCard. Nothing is
 * remembered here between calls.
 */
#include "stdapp/project/projectkoppelingen.h"

#include "stdapp/formviewstdapp.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace stdapp::project {

namespace {

constexpr const char* kJunction = "Project_Koppeling";

// The key is the junction table, a dot and the card's column: ownColumn "id_persoon" gives
// "Project_Koppeling.id_persoon". Edit and remove find the list by it.
std::string listKey(const ProjectLinks& links) { return std::string(kJunction) + "." + links.ownColumn; }

// The card's checks before a project command, with `privilege` on Project.
bool allowed(FormViewStdapp& card, const ProjectLinks& links, const char* privilege, const char* message,
             bool needsLink) {
    std::vector<ActionCheck> checks{"selfCollectionNotEmpty", "selfCollectionNotEditing"};
    for (const std::string& table : links.editingChecked)
        checks.emplace_back("otherCollectionNotEditing", std::vector<std::string>{table});
    // The privilege is asked on Project, although the row that changes is in Project_Koppeling.
    checks.emplace_back("permissionCheck", std::vector<std::string>{privilege, "Project"});
    if (needsLink) checks.emplace_back("refereeListNotEmpty", std::vector<std::string>{listKey(links)});
    return card.checkBeforeAction(checks, _I(message));
}

}  // namespace

void addProjectLink(FormViewStdapp& card, const ProjectLinks& links) {
    if (!allowed(card, links, "TABLE_NEW_RECORD", _N("Add Project"), false)) return;
    const auto id = card.getCollection().getCurrentId();
    if (!id) return;
    card.wizard("Project", links.ownName, "Project", kJunction, links.ownColumn, "id_project", *id, "opmerking", 0,
                {_I("New project"), _I("Existing project")}, links.disabledOnAdd);
}

void editProjectLink(FormViewStdapp& card, const ProjectLinks& links) {
    if (!allowed(card, links, "TABLE_EDIT_RECORD", _N("Edit Project"), true)) return;
    auto list = card.getRefereeLists().find(listKey(links));
    if (list == card.getRefereeLists().end()) return;
    const auto link = list->second->getCollection().getCurrentId();
    // Without a current row in the list there is no link to open, so the command ends quietly.
    if (!link) return;
    if (RecordDialog dialog =
            card.editTabel(kJunction, *link, {"id_persoon", "id_instantie", "id_functie", "id_project"}))
        dialog->ShowModal();
}

void removeProjectLink(FormViewStdapp& card, const ProjectLinks& links) {
    if (!allowed(card, links, "TABLE_DELETE_RECORD", _N("Delete Project"), false)) return;
    card.removeRefereeCard(listKey(links), "project");
}

}  // namespace stdapp::project

// The projects list of the persons and organisations cards: the card's
// record linked to a new or an existing project through the link wizard,
// the current link edited, or removed.
#pragma once

#include <string>
#include <vector>

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::project {

struct ProjectLinks {
    std::string ownColumn;                     // the card's column in Project_Koppeling: "id_persoon"
    std::string ownName;                       // the wizard's name of the card's side: "Person"
    std::vector<std::string> editingChecked;   // tables whose shown collection must not be in an edit
    std::vector<std::string> disabledOnAdd;    // the link card's fields the wizard leaves alone
};

void addProjectLink(FormViewStdapp& card, const ProjectLinks& links);
void editProjectLink(FormViewStdapp& card, const ProjectLinks& links);
void removeProjectLink(FormViewStdapp& card, const ProjectLinks& links);

}  // namespace stdapp::project

// The rules of projects, hours and participants without windows: storing a
// project (required name, the unique-name setting, the sequence number
// from `Volgnummer_Project`), storing hours, which card a participant opens,
// and what deleting a project takes with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/refusal.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace stdapp::project {

using vexa::persistence::ValuesMap;

// A refusal and the field that gets the focus.
struct ProjectRefusal {
    Refusal refusal;
    std::string focus;
};

struct ProjectStoreContext {
    vexa::persistence::Database* database = nullptr;
    // The setting Projects_Unique_Name.
    bool uniqueName = false;
    // The record being edited; none for a new one.
    std::optional<std::int64_t> ownId;
};

// The project store rules applied to `values` (change stamps aside): a
// name is required; with `uniqueName` no other project may have it; a
// project without `volgnummer` takes the counter's number (the counter moves
// on) and, without `projectnummer`, that number as text. A number that
// another project already has refuses the store. Messages are English.
std::optional<ProjectRefusal> projectStoreRules(ValuesMap& values, const ProjectStoreContext& context);

// The hours store rules: an activity and hours are required.
std::optional<ProjectRefusal> hoursStoreRules(const ValuesMap& values);

// Which card a double click on a participant opens.
enum class ParticipantCard { None, Instantie, Persoon, Functie };
// From the participant's links and the setting Project_Doubleclick_Function
// ("Organisatiekaart", "Persoonkaart" or "Functiekaart").
ParticipantCard participantCard(const ValuesMap& participant, const std::string& doubleClickSetting);

// The records linked to a project, in the order the delete question lists
// them.
enum class ProjectLink { Participants = 0, Notes = 1, Correspondence = 2, Hours = 3 };
struct ProjectLinkCounts {
    std::int64_t participants = 0, notes = 0, correspondence = 0, hours = 0;
    bool any() const { return participants + notes + correspondence + hours > 0; }
};
ProjectLinkCounts countProjectLinks(vexa::persistence::Database& database, std::int64_t projectId);
// The choices of the delete question: "%d Participants", "%d Notes",
// "%d Correspondences", "%d Hours" (translated).
std::vector<std::string> projectLinkChoices(const ProjectLinkCounts& counts);

// Deletes the chosen linked records of project `projectId`. The documents
// of correspondence go first: `removeDocument` is called with each
// correspondence id before its record is removed.
void deleteProjectLinks(vexa::persistence::Database& database, std::int64_t projectId,
                        const std::vector<ProjectLink>& chosen,
                        const std::function<void(std::int64_t)>& removeDocument);

}  // namespace stdapp::project

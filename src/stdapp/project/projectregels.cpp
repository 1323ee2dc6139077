/*
 * Checks values before a store, and counts or deletes the records linked to a project.
 * projectStoreRules also completes its values: the name is checked first, then the counter is used
 * and the numbers are written back. An empty optional means the store may go on; otherwise the
 * refusal carries the message, the title and the field to focus. Participants, notes,
 * correspondence and hours come in that order in the counts, the choices and the table names,
 * matching ProjectLink, so a new kind must be added to each at the same position.
 */
#include "stdapp/project/projectregels.h"

#include "stdapp/volgnummer/counters.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace stdapp::project {

namespace {

using vexa::format;
using vexa::persistence::Condition;

// A missing column and a value that is not text both come back as an empty string, so callers
// treat them like a blank field.
std::string textOf(const ValuesMap& values, const char* column) {
    auto it = values.find(column);
    return it != values.end() && it->second.isText() ? it->second.asText() : std::string();
}

bool hasValue(const ValuesMap& values, const char* column) {
    auto it = values.find(column);
    return it != values.end() && !it->second.isNone();
}

// The record's own id is skipped, so storing a project again does not clash with itself. With
// ownId 7, the ids {7} give false and {7, 9} give true; without ownId one hit is enough.
bool othersHave(vexa::persistence::Table& projects, const char* column, const vexa::Value& value,
                std::optional<std::int64_t> ownId) {
    for (std::int64_t id : projects.getIdList({Condition::equals("Project", column, value)}))
        if (!ownId || id != *ownId) return true;
    return false;
}

}  // namespace

std::optional<ProjectRefusal> projectStoreRules(ValuesMap& values, const ProjectStoreContext& context) {
    vexa::persistence::Table& projects = context.database->getTableByName("Project");
    const std::string name = textOf(values, "naam");
    // Trimming serves this test alone: a name of only blanks is refused, another name stays in
    // `values` as typed.
    if (vexa::trim(name).empty())
        return ProjectRefusal{{"Obligated field(s) not filled in: 'naam'", "Cannot save card"}, "naam"};
    if (context.uniqueName && othersHave(projects, "naam", name, context.ownId))
        return ProjectRefusal{{format(_I("Cannot save card:\n\nDuplicate project name: '%s'"), name),
                               "Cannot save card"},
                              "naam"};
    // A project that already has its number leaves here, before the counter is touched. Storing it
    // again therefore uses up no number, and its projectnummer stays as it is, even when blank.
    if (hasValue(values, "volgnummer")) return std::nullopt;
    // Taken in one step in the database: two workstations never get the same.
    const std::int64_t number =
        volgnummer::takeSingleNumber(context.database->getTableByName("Volgnummer_Project"));
    // The counter has already moved on at this point, so a new attempt after this refusal takes a
    // later number. `values` is still unchanged, because the number is written only below.
    if (othersHave(projects, "volgnummer", number, context.ownId))
        return ProjectRefusal{{format(_I("Cannot save card:\n\nSequence number already excists: '%s' \nPlease set "
                                         "unique project sequence number."),
                                      std::to_string(number)),
                               "Cannot save card"},
                              "volgnummer"};
    values["volgnummer"] = number;
    // With number 42 a blank projectnummer becomes the text "42"; one the user typed is kept.
    if (vexa::trim(textOf(values, "projectnummer")).empty()) values["projectnummer"] = std::to_string(number);
    return std::nullopt;
}

std::optional<ProjectRefusal> hoursStoreRules(const ValuesMap& values) {
    if (vexa::trim(textOf(values, "activiteit")).empty())
        return ProjectRefusal{{"Please enter an activity", "Invalid activity"}, "activiteit"};
    if (!hasValue(values, "uren")) return ProjectRefusal{{"Please enter hours", "Invalid hours"}, "uren"};
    return std::nullopt;
}

ParticipantCard participantCard(const ValuesMap& participant, const std::string& doubleClickSetting) {
    const bool organisation = hasValue(participant, "id_instantie");
    const bool person = hasValue(participant, "id_persoon");
    const bool position = hasValue(participant, "id_functie");
    // The setting counts only when all three links are present. Otherwise the first link found
    // decides, in the order organisation, person, position: a participant with a person and a
    // position opens the person card.
    if (organisation && person && position) {
        if (doubleClickSetting == "Persoonkaart") return ParticipantCard::Persoon;
        if (doubleClickSetting == "Functiekaart") return ParticipantCard::Functie;
        return ParticipantCard::Instantie;
    }
    if (organisation) return ParticipantCard::Instantie;
    if (person) return ParticipantCard::Persoon;
    if (position) return ParticipantCard::Functie;
    return ParticipantCard::None;
}

ProjectLinkCounts countProjectLinks(vexa::persistence::Database& database, std::int64_t projectId) {
    auto count = [&](const char* table) {
        return static_cast<std::int64_t>(
            database.getTableByName(table).getIdList({Condition::equals(table, "id_project", projectId)}).size());
    };
    return {count("Project_Koppeling"), count("Notitie"), count("Correspondentie"), count("Uren")};
}

std::vector<std::string> projectLinkChoices(const ProjectLinkCounts& counts) {
    return {format(_I("%d Participants"), counts.participants), format(_I("%d Notes"), counts.notes),
            format(_I("%d Correspondences"), counts.correspondence), format(_I("%d Hours"), counts.hours)};
}

void deleteProjectLinks(vexa::persistence::Database& database, std::int64_t projectId,
                        const std::vector<ProjectLink>& chosen,
                        const std::function<void(std::int64_t)>& removeDocument) {
    // Indexed by the numeric value of ProjectLink, so the order here must follow the enum:
    // Correspondence is 2 and gives "Correspondentie".
    static const char* const tables[] = {"Project_Koppeling", "Notitie", "Correspondentie", "Uren"};
    for (ProjectLink link : chosen) {
        const char* table = tables[static_cast<int>(link)];
        vexa::persistence::Table& t = database.getTableByName(table);
        for (std::int64_t id : t.getIdList({Condition::equals(table, "id_project", projectId)})) {
            // The callback may be empty; correspondence records are then removed without it.
            if (link == ProjectLink::Correspondence && removeDocument) removeDocument(id);
            t.removeObjectById(id);
        }
    }
}

}  // namespace stdapp::project

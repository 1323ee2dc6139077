// The rules behind the lists of the employee card, without windows: taking
// an employee off a project (the project stays, only its responsible
// employee is cleared), and finding the document of one of the employee's
// letters in the shared document folder. The card (formviewmedewerker.h)
// asks the questions and shows the refusals.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "stdapp/correspondentie/correspondentieregels.h"
#include "stdapp/refusal.h"

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace stdapp::medewerker {

enum class ProjectRelease { Released, Locked };

// Clears `id_medewerker` of project `projectId` under its record lock and
// stores it. Locked (with the lock's holder in `holder`) when another
// workstation is editing the project; nothing is changed then.
ProjectRelease releaseProject(vexa::persistence::Table& projects, std::int64_t projectId, std::string& holder);

// Where the document of correspondence record `correspondenceId` lies, or
// why it cannot be opened: personal folders are not supported here, the
// document folder must exist, the record must have a document with a file
// name, and the file must be there. A refusal's message is English; the
// missing-file message holds "%s" for `file`.
struct DocumentLocation {
    std::filesystem::path file;
    std::optional<Refusal> refusal;
};
DocumentLocation locateEmployeeDocument(vexa::persistence::Database& database, std::int64_t correspondenceId,
                                        const correspondentie::DocumentSettings& settings);

}  // namespace stdapp::medewerker

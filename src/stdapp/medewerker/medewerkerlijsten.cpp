/*
 * Takes an employee off a project, and works out which file on disk holds the document of an
 * employee's letter. The two functions share no state. The first does its read, change and store
 * between taking and giving back the record lock. The second goes from settings to folder, letter
 * record, document record and file, and returns a refusal at the first step that fails.
 */
#include "stdapp/medewerker/medewerkerlijsten.h"

#include "vexa/core/logger.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::medewerker {

namespace fs = std::filesystem;
using vexa::persistence::Database;
using vexa::persistence::Table;

ProjectRelease releaseProject(Table& projects, std::int64_t projectId, std::string& holder) {
    const vexa::persistence::LockAnswer lock = projects.lockRecord(projectId);
    if (!lock.acquired) {
        holder = lock.holder;
        return ProjectRelease::Locked;
    }
    try {
        // The lock evicted the cached object: this reads what is stored.
        auto project = projects.getObjectById(projectId);
        project->set("id_medewerker", vexa::Value());
        projects.updateObject(*project);
    } catch (...) {
        // The lock has to go on this path too, or the project would stay locked after a failed
        // read or store; the exception itself travels on to the caller.
        projects.releaseRecord(projectId);
        throw;
    }
    projects.releaseRecord(projectId);
    return ProjectRelease::Released;
}

DocumentLocation locateEmployeeDocument(Database& database, std::int64_t correspondenceId,
                                        const correspondentie::DocumentSettings& settings) {
    DocumentLocation location;
    if (settings.externalfolder) {
        location.refusal = Refusal{"This function is not supported with personal folder enabled.", "Personal Folder"};
        return location;
    }
    const fs::path directory = correspondentie::absoluteDirectory(settings.documentpath);
    std::error_code error;
    // The error_code overload does not throw: a folder that cannot be examined counts as missing
    // and is refused.
    if (settings.documentpath.empty() || !fs::is_directory(directory, error)) {
        location.refusal = Refusal{"The personal document path does not exist.", "No Document Path"};
        return location;
    }
    vexa::persistence::ValuesMap document;
    try {
        const vexa::Value documentId =
            database.getTableByName("Correspondentie").getObjectById(correspondenceId)->get("id_document");
        // Without an integer id, or after an exception, `document` stays empty, so both cases end
        // in the one refusal below.
        if (documentId.isInt()) document = database.getTableByName("Document").getObjectById(documentId.asInt())->getValues();
    } catch (const std::exception& e) {
        vexa::debug("EMPLOYEE: the document of a letter cannot be read:", correspondenceId, e.what());
    }
    if (document.empty()) {
        location.refusal = Refusal{"Error finding document", "Error"};
        return location;
    }
    auto filename = document.find("filename");
    if (filename == document.end() || !filename->second.isText() || filename->second.asText().empty()) {
        location.refusal = Refusal{"Error: file field in document is empty", "Error"};
        return location;
    }
    location.file = correspondentie::documentFile(directory, document);
    // `file` stays filled beside this refusal, as the message needs the path for its %s.
    if (!fs::is_regular_file(location.file, error))
        location.refusal = Refusal{"Error: file %s does not exist", "Error"};
    return location;
}

}  // namespace stdapp::medewerker

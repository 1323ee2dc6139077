/*
 * Checks and changes on employee records: whether a login name is in use or has a session, whether
 * a person is an employee already, and how a password is stored. Login names are compared with
 * both sides passed through normalizedLoginName, so spellings may differ in case and outer blanks.
 * The two lookups over employees pass over `ownId`, so that a record being edited does not clash
 * with itself.
 */
#include "stdapp/medewerker/medewerkerregels.h"

#include <wx/string.h>

#include "vexa/core/logger.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/text.h"
#include "vexa/gui/fields/fieldrules.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "vexa/persistence/table.h"

namespace stdapp::medewerker {

namespace db = vexa::persistence;

namespace {

std::string textOf(db::DBObject& record, const std::string& column) {
    const vexa::Value& value = record.get(column);
    return value.isText() ? value.asText() : std::string();
}

}  // namespace

std::string normalizedLoginName(std::string_view loginName) {
    const std::string trimmed = vexa::trim(loginName);
    // Goes through wxString so that Upper works on characters; a letter such as é takes two bytes
    // in UTF-8 and cannot be raised byte by byte.
    return wxString::FromUTF8(trimmed.data(), trimmed.size()).Upper().utf8_string();
}

bool loginNameTaken(db::Table& employees, std::string_view loginName, std::optional<std::int64_t> ownId) {
    const std::string wanted = normalizedLoginName(loginName);
    // Older records may hold a name in lower case: every name is compared
    // in upper case. Employees are few.
    for (std::int64_t id : employees.getIdList()) {
        if (ownId && id == *ownId) continue;
        // A typed " jan " and a stored "Jan" both become "JAN" and count as the same name.
        if (normalizedLoginName(textOf(*employees.getObjectById(id), "inlognaam")) == wanted) return true;
    }
    return false;
}

bool hasSession(db::Database& database, std::string_view loginName) {
    const std::string wanted = normalizedLoginName(loginName);
    // Without this an empty name would match a session whose own name is blank.
    if (wanted.empty()) return false;
    for (const db::SessionRow& session : database.sessions().getUsersWhoAreLoggedIn())
        if (normalizedLoginName(session.loginName) == wanted) return true;
    return false;
}

bool isEmployee(db::Table& employees, std::int64_t personId, std::optional<std::int64_t> ownId) {
    for (std::int64_t id : employees.getIdList()) {
        if (ownId && id == *ownId) continue;
        const vexa::Value& person = employees.getObjectById(id)->get("id_persoon");
        // Employees without a person are passed over.
        if (person.isInt() && person.asInt() == personId) return true;
    }
    return false;
}

std::string searchName(std::string_view loginName, std::string_view letterName) {
    return std::string(loginName) + " - " + std::string(letterName);
}

vexa::Value protectedPassword(const std::string& typed) {
    if (typed.empty()) return vexa::Value();
    return vexa::Value(vexa::hashPassword(typed));
}

vexa::users::PasswordChange changePassword(db::Table& employees, std::int64_t id, const std::string& current,
                                           const std::string& newPassword, const std::string& retyped) {
    using vexa::users::PasswordChange;
    try {
        employees.removeFromCache(id);  // compare with the value stored now
        std::shared_ptr<db::DBObject> record = employees.getObjectById(id);
        // The current password is judged first, so a wrong one is reported even when the new
        // entries differ too. Both checks come before set, so a refused change leaves the record
        // as it was read.
        if (!vexa::passwordMatches(current, textOf(*record, "wachtwoord"))) return PasswordChange::WrongCurrent;
        if (newPassword != retyped) return PasswordChange::Mismatch;
        record->set("wachtwoord", protectedPassword(newPassword));
        employees.updateObject(*record);
        return PasswordChange::Changed;
    } catch (const std::exception& e) {
        // The cached record may already carry the new hash although storing it failed; evicting it
        // makes the next read fetch the stored value.
        employees.removeFromCache(id);
        vexa::debug("The password of an employee could not be changed:", e.what());
        return PasswordChange::Failed;
    }
}

void removePrivilegesUser(db::Database& database, std::int64_t id) {
    // With no privileges user for this employee the loop does nothing.
    for (std::int64_t priviUser : database.privileges().getPriviUserIdFromProgramUserId(id))
        database.privileges().removePriviUser(priviUser);
}

}  // namespace stdapp::medewerker

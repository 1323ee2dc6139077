// The rules of the employees (`Medewerker`), the program's users: login
// names are unique and kept in upper case, an employee who has a session
// keeps its login name and cannot be deleted, and passwords are stored only
// as the salted one-way hash that the login checks (passwordhash.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vexa/core/value.h"
#include "vexa/users/privilegesmanagement.h"

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace stdapp::medewerker {

inline constexpr const char* kEmployeeTable = "Medewerker";

// `loginName` in upper case ("jan" gives "JAN"), surrounding blanks removed.
std::string normalizedLoginName(std::string_view loginName);

// Whether an employee other than `ownId` has `loginName`, compared in upper
// case (so "jan" and "JAN" are one name).
bool loginNameTaken(vexa::persistence::Table& employees, std::string_view loginName,
                    std::optional<std::int64_t> ownId);

// Whether some workstation has a session under `loginName` (upper case
// compared).
bool hasSession(vexa::persistence::Database& database, std::string_view loginName);

// Whether the person `personId` is an employee already (another record than
// `ownId`).
bool isEmployee(vexa::persistence::Table& employees, std::int64_t personId, std::optional<std::int64_t> ownId);

// The search name: the login name, " - " and the formal letter name.
std::string searchName(std::string_view loginName, std::string_view letterName);

// The value to store for a password typed on the card: its hash, or no value
// for an empty entry (no password).
vexa::Value protectedPassword(const std::string& typed);

// Changes the password of employee `id`: the current one must match the
// stored value (no value counts as empty), the new one must be typed twice
// alike. Stores the new password's hash (no value for an empty one).
vexa::users::PasswordChange changePassword(vexa::persistence::Table& employees, std::int64_t id,
                                           const std::string& current, const std::string& newPassword,
                                           const std::string& retyped);

// Removes the privileges user of employee `id` with its memberships and rules.
void removePrivilegesUser(vexa::persistence::Database& database, std::int64_t id);

}  // namespace stdapp::medewerker

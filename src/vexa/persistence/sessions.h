// Sessions and users of a Database: the rows of vexa_loggedin (one per
// running, logged-in program) and the reading of the user table. Plain
// storage: who may kick whom is the user management's to decide. Callers
// reach it as `database.sessions()`.
//
// Deleting a session row makes its trigger post "kick" to every
// workstation. Session ids come from the sequence vexa_loggedin_id, which
// hands out every number once, whoever asks and whatever rows are deleted:
// a kicked workstation never finds its id given to another session, and
// never deletes another's row when it closes.
//
// The user table is a described table named by the caller; its names go
// into the statements and are checked first (ValueError). Passwords never
// reach the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vexa/persistence/sessiontypes.h"

namespace vexa::persistence {

class Database;

class Sessions {
public:
    explicit Sessions(Database& database) : database_(database) {}
    Sessions(const Sessions&) = delete;
    Sessions& operator=(const Sessions&) = delete;

    // Logs `loginName` in and answers the new session id, or none when the
    // name has no live user record or the password does not match (nothing
    // is written then). "Gast" with an empty password needs no record.
    // Passwords match as passwordhash.h says; a matching plain stored value
    // is replaced by its hash after the session row is committed. Session
    // ids are never handed out twice. `password` "" stands for no value.
    std::optional<std::int64_t> loginUser(const std::string& loginName, const std::string& password,
                                          const std::string& computerName, const std::string& timeText,
                                          const UserTable& users);
    // Deletes the session row (every workstation then hears "kick"). Errors
    // are logged, not passed on.
    void logoutUser(std::int64_t sessionId);
    // Every session, by id.
    std::vector<SessionRow> getUsersWhoAreLoggedIn();
    // Every user record whose `deleted` is not 1, by id.
    std::vector<UserRow> getUsers(const UserTable& users);

private:
    // Replaces the matched plain password of user record `id` by its hash.
    void storePasswordHash(const UserTable& users, std::int64_t id, const std::string& plain);

    Database& database_;
};

}  // namespace vexa::persistence

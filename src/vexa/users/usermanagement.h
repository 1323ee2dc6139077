// Who works on this workstation, and the sessions of all workstations.
//
// Every running, logged-in copy of the program is one session: a row of the
// shared session table. UserManagement logs this workstation in (checking
// the password through the Database), logs in automatically where there is
// no choice to make, and ends sessions: its own on closing, others' by
// kicking them. A kicked workstation learns of it through the database's
// "kick" event: the kick check (onCheckKicked) runs on the change listener's
// thread, finds this session's row gone, forgets the session and calls the
// kick listeners, which must do no more than hand the news to the GUI
// thread. Everything else runs on the GUI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/listenerlist.h"
#include "vexa/persistence/sessiontypes.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::users {

// The login name of the guest, who has no user record.
inline constexpr const char* kGuestName = "Gast";

// A user as the login dialog lists it.
struct UserEntry {
    std::string loginName;
    bool hasPassword = false;
    bool operator==(const UserEntry&) const = default;
};

class UserManagement {
public:
    using KickListener = std::function<void()>;

    // `users` names the user table ("usermanagement.xml"), whose records are
    // the users' employee records (with an "initialen" column). Nothing is read
    // or written yet.
    UserManagement(persistence::Database& database, persistence::UserTable users);
    // Ends the kick check (destroy); the session row stays.
    ~UserManagement();
    UserManagement(const UserManagement&) = delete;
    UserManagement& operator=(const UserManagement&) = delete;

    // Records a session for `loginName` when the password matches (empty
    // text: no password) and answers its id; none, with nothing recorded,
    // otherwise. Registers the kick check and, unless in guest mode, looks
    // up the employee record of that login name.
    std::optional<std::int64_t> login(const std::string& loginName, const std::string& password);
    // The login dialog's rule: an empty entry that does not match is tried
    // once more as the text "None" (a value older databases hold).
    std::optional<std::int64_t> loginWithEntry(const std::string& loginName, const std::string& entry);
    // Forgets the session id, then deletes its row; nothing without one.
    void logout();
    // Logs in without asking: the guest when there are no users (setting
    // guest mode), the only user when that one has no password. Answers
    // whether a login happened.
    bool automaticLogin();

    // Deletes that session's row; its workstation then closes itself.
    void kickUser(std::int64_t sessionId);
    // Kicks every session but this one (all of them before this workstation
    // has logged in), pausing after each kick.
    void kickAllUsers();
    // Kicks every session recorded for this computer, pausing after each.
    void kickUsersOnThisComputer();

    // Kick listeners run on the listener thread, in registration order,
    // each until its Subscription is reset or destroyed.
    Subscription addKickListener(KickListener listener);
    // The kick check: when this workstation holds a session whose row is
    // gone, forgets the session and calls the kick listeners.
    void onCheckKicked();
    // Whether this workstation holds a session whose row is gone.
    bool checkIfKicked();
    void fireKickEvent();

    std::vector<persistence::SessionRow> getUsersWhoAreLoggedIn();
    // The users, in the order the table gives them, and whether each has a password.
    std::vector<UserEntry> getUsers();
    std::size_t getUserCount();

    // The logged-in name: "Gast" until a login succeeds.
    std::string getUsername() const;
    std::optional<std::int64_t> getSessionId() const;
    // The employee record of the logged-in user; none for the guest and for
    // a name without such a record.
    std::optional<std::int64_t> getUserId() const;
    // The employee's initials; empty without an employee.
    std::string getUserShortName() const;
    // Removes the privileges user of an employee record that was deleted,
    // with its memberships and rules; nothing when there is none.
    void removeUser(std::int64_t employeeId);
    // Ends the kick check.
    void destroy();

    const persistence::UserTable& getUserTable() const { return users_; }
    persistence::Database& getDatabase() const { return database_; }
    // The pause after each kick of kickAllUsers and kickUsersOnThisComputer:
    // one second, so that each "kick" event is delivered before the next.
    void setKickPause(std::chrono::milliseconds pause) { kickPause_ = pause; }

private:
    // Whether the session is `sessionId`; when so, forgets it.
    bool forgetSession(std::int64_t sessionId);
    void kickPausing(const std::vector<persistence::SessionRow>& sessions);

    persistence::Database& database_;
    persistence::UserTable users_;
    std::chrono::milliseconds kickPause_{1000};

    // Shared with the listener thread.
    mutable std::mutex mutex_;
    std::optional<std::int64_t> sessionId_;
    std::string userName_ = kGuestName;
    std::optional<std::int64_t> employeeId_;
    Subscription kickCheck_;  // the kick check, on the Database's change listener
    ListenerList<> kickListeners_;
};

// The local time as a session records it: "DD-MM-YYYY HH:MM:SS".
std::string sessionTimeText();

}  // namespace vexa::users

#include "vexa/users/usermanagement.h"

#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <thread>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"

namespace vexa::users {

std::string sessionTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

UserManagement::UserManagement(persistence::Database& database, persistence::UserTable users)
    : database_(database), users_(std::move(users)) {}

UserManagement::~UserManagement() {
    try {
        destroy();
    } catch (const std::exception& e) {
        debug("UserManagement: ending the kick check failed", e.what());
    }
}

std::optional<std::int64_t> UserManagement::login(const std::string& loginName, const std::string& password) {
    const std::optional<std::int64_t> id =
        database_.sessions().loginUser(loginName, password, database_.getComputerName(), sessionTimeText(), users_);
    if (!id) return std::nullopt;
    debug(format("Logged in as '%s', session %i", loginName, *id));

    std::optional<std::int64_t> employee;
    if (!runState().guestMode) {
        try {
            auto byName = std::make_shared<persistence::EqualsCondition>(users_.table, users_.loginColumn,
                                                                         Value(loginName));
            const std::vector<std::int64_t> ids = database_.getIdList(users_.table, {byName}, "id");
            if (!ids.empty()) employee = ids.front();
        } catch (const std::exception& e) {
            debug(format("No employee record could be looked up for '%s'", loginName), e.what());
        }
    }
    {
        std::lock_guard lock(mutex_);
        sessionId_ = id;
        userName_ = loginName;
        employeeId_ = employee;
    }
    if (!kickCheck_) kickCheck_ = database_.changes().addKickListener([this] { onCheckKicked(); });
    return id;
}

std::optional<std::int64_t> UserManagement::loginWithEntry(const std::string& loginName, const std::string& entry) {
    std::optional<std::int64_t> id = login(loginName, entry);
    if (!id && entry.empty()) id = login(loginName, "None");
    return id;
}

void UserManagement::logout() {
    std::optional<std::int64_t> id;
    {
        // Forgotten first: the kick this logout makes must not look to the
        // kick check like someone else's.
        std::lock_guard lock(mutex_);
        id = std::exchange(sessionId_, std::nullopt);
    }
    if (!id) return;
    debug(format("Logging out session %i", *id));
    database_.sessions().logoutUser(*id);
}

bool UserManagement::automaticLogin() {
    const std::vector<UserEntry> users = getUsers();
    if (users.empty()) {
        runState().guestMode = true;
        return login(kGuestName, "").has_value();
    }
    if (users.size() == 1 && !users.front().hasPassword) return login(users.front().loginName, "").has_value();
    return false;
}

void UserManagement::kickUser(std::int64_t sessionId) {
    debug(format("Kicking session %i", sessionId));
    database_.sessions().logoutUser(sessionId);
}

void UserManagement::kickPausing(const std::vector<persistence::SessionRow>& sessions) {
    for (const persistence::SessionRow& session : sessions) {
        kickUser(session.id);
        std::this_thread::sleep_for(kickPause_);
    }
}

void UserManagement::kickAllUsers() {
    const std::optional<std::int64_t> own = getSessionId();
    if (!own) debug("kickAllUsers: no session of this workstation found, kicking every session");
    std::vector<persistence::SessionRow> sessions = getUsersWhoAreLoggedIn();
    std::erase_if(sessions, [&](const persistence::SessionRow& s) { return own && s.id == *own; });
    kickPausing(sessions);
}

void UserManagement::kickUsersOnThisComputer() {
    const std::string computer = database_.getComputerName();
    std::vector<persistence::SessionRow> sessions = getUsersWhoAreLoggedIn();
    std::erase_if(sessions, [&](const persistence::SessionRow& s) { return s.computerName != computer; });
    kickPausing(sessions);
}

Subscription UserManagement::addKickListener(KickListener listener) { return kickListeners_.add(std::move(listener)); }

bool UserManagement::checkIfKicked() {
    const std::optional<std::int64_t> id = getSessionId();
    if (!id) return false;
    const std::vector<persistence::SessionRow> sessions = database_.sessions().getUsersWhoAreLoggedIn();
    return std::none_of(sessions.begin(), sessions.end(),
                        [&](const persistence::SessionRow& s) { return s.id == *id; });
}

bool UserManagement::forgetSession(std::int64_t sessionId) {
    std::lock_guard lock(mutex_);
    if (sessionId_ != sessionId) return false;
    sessionId_.reset();
    return true;
}

void UserManagement::onCheckKicked() {
    const std::optional<std::int64_t> id = getSessionId();
    if (!id || !checkIfKicked()) return;
    // A logout on the GUI thread between the check and here has already
    // forgotten the session: that is no kick.
    if (!forgetSession(*id)) return;
    debug(format("Session %i was ended by another workstation", *id));
    fireKickEvent();
}

void UserManagement::fireKickEvent() { kickListeners_.fire(); }

std::vector<persistence::SessionRow> UserManagement::getUsersWhoAreLoggedIn() {
    return database_.sessions().getUsersWhoAreLoggedIn();
}

std::vector<UserEntry> UserManagement::getUsers() {
    std::vector<UserEntry> out;
    for (const persistence::UserRow& row : database_.sessions().getUsers(users_))
        out.push_back({row.loginName, row.password && !row.password->empty()});
    return out;
}

std::size_t UserManagement::getUserCount() { return getUsers().size(); }

std::string UserManagement::getUsername() const {
    std::lock_guard lock(mutex_);
    return userName_;
}

std::optional<std::int64_t> UserManagement::getSessionId() const {
    std::lock_guard lock(mutex_);
    return sessionId_;
}

std::optional<std::int64_t> UserManagement::getUserId() const {
    std::lock_guard lock(mutex_);
    return employeeId_;
}

std::string UserManagement::getUserShortName() const {
    const std::optional<std::int64_t> id = getUserId();
    if (!id) return {};
    try {
        // Through the table's cache, which follows other workstations' changes.
        const Value initials = database_.getTableByName(users_.table).getObjectById(*id)->get("initialen");
        return initials.isText() ? initials.asText() : std::string();
    } catch (const std::exception& e) {
        debug("The initials of the logged-in employee could not be read", e.what());
        return {};
    }
}

void UserManagement::removeUser(std::int64_t employeeId) {
    for (std::int64_t priviUser : database_.privileges().getPriviUserIdFromProgramUserId(employeeId))
        database_.privileges().removePriviUser(priviUser);
}

void UserManagement::destroy() {
    kickCheck_.reset();
}

}  // namespace vexa::users

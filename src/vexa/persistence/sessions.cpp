// Database: sessions, users and the compression of the database.
//
// A session is a row of vexa_loggedin; deleting one makes its trigger post
// "kick" to every workstation. Session ids come from the sequence
// vexa_loggedin_id, which hands out every number once, whoever asks and
// whatever rows are deleted: a kicked workstation can never find its id
// given to another session. (A database made before the sequence existed
// starts it above its highest session row.)
//
// The user table is a described table named by the caller; its names go
// into the statements and are checked first. Passwords never reach the log.
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/sessions.h"

#include "vexa/persistence/database.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

const char* const kGuest = "Gast";

void checkUserTable(const UserTable& users) {
    for (const std::string* name : {&users.table, &users.loginColumn, &users.passwordColumn})
        if (!isValidSqlName(*name))
            throw ValueError(fillMessage(_I("invalid name in the user table description: %s"), {*name}));
}

std::optional<std::string> optionalText(const Value& v) {
    if (v.isNone()) return std::nullopt;
    return textOf(v);
}

}  // namespace

std::optional<std::int64_t> Sessions::loginUser(const std::string& loginName, const std::string& password,
                                                const std::string& computerName, const std::string& timeText,
                                                const UserTable& users) {
    checkUserTable(users);
    std::optional<std::pair<std::int64_t, std::string>> plainToHash;  // record id, matched plain password
    if (!(loginName == kGuest && password.empty())) {
        std::vector<ValueList> rows;
        database_.inReadTransaction([&](fb::Transaction& tr) {
            rows = database_.prepared(tr, formatTexts("SELECT id, %s FROM %s WHERE %s = ? AND deleted = 0 ORDER BY id",
                                            {users.passwordColumn, users.table, users.loginColumn}))
                       .open(tr, {Bytes{loginName}})
                       .fetchAll();
        });
        if (rows.empty()) {
            debug(format("Database.loginUser: no user '%s'", loginName));
            return std::nullopt;
        }
        const std::string stored = textOf(rows.front().at(1));
        if (!passwordMatches(password, stored)) {
            debug(format("Database.loginUser: wrong password for '%s'", loginName));
            return std::nullopt;
        }
        if (!stored.empty() && !isPasswordHash(stored)) plainToHash.emplace(rows.front().at(0).asInt(), stored);
    }

    std::int64_t sessionId = 0;
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        sessionId = database_.prepared(tr, "SELECT NEXT VALUE FOR vexa_loggedin_id FROM RDB$DATABASE").executeScalar(tr).asInt();
        // Rows older than the sequence: skip above them (once).
        const Value highest = database_.prepared(tr, "SELECT MAX(id) FROM vexa_loggedin").executeScalar(tr);
        if (highest.isInt() && highest.asInt() >= sessionId)
            sessionId = database_.prepared(tr, "SELECT GEN_ID(vexa_loggedin_id, CAST(? AS BIGINT)) FROM RDB$DATABASE")
                            .executeScalar(tr, {highest.asInt() - sessionId + 1})
                            .asInt();
        database_.prepared(tr, "INSERT INTO vexa_loggedin (id, inlognaam, computernaam, datetime) VALUES (?, ?, ?, ?)")
            .execute(tr, {sessionId, Bytes{loginName}, Bytes{computerName}, Bytes{timeText}});
    });
    if (plainToHash) storePasswordHash(users, plainToHash->first, plainToHash->second);
    return sessionId;
}

void Sessions::storePasswordHash(const UserTable& users, std::int64_t id, const std::string& plain) {
    // The session stands whatever happens here: a hash that cannot be
    // stored now is stored at a later login.
    try {
        const std::string hash = hashPassword(plain);
        database_.inWriteTransaction([&](fb::Transaction& tr) {
            // The version moves on, so that other workstations take in the
            // new value and cannot store the plain one back. Only the value
            // that matched is replaced: a password changed meanwhile stays.
            const std::int64_t version = database_.nextVersionIn(tr, users.table);
            database_.prepared(tr, formatTexts("UPDATE %s SET %s = ?, version = ? WHERE id = ? AND %s = ?",
                                     {users.table, users.passwordColumn, users.passwordColumn}))
                .execute(tr, {Bytes{hash}, version, id, Bytes{plain}});
        });
    } catch (const std::exception& e) {
        debug(format("Database.loginUser: the password of user record %i could not be replaced by its hash:", id),
              e.what());
    }
}

void Sessions::logoutUser(std::int64_t sessionId) {
    try {
        database_.inWriteTransaction([&](fb::Transaction& tr) {
            database_.prepared(tr, "DELETE FROM vexa_loggedin WHERE id = ?").execute(tr, {sessionId});
        });
    } catch (const std::exception& e) {
        debug(std::string("Database.logoutUser: error while logging out user:\n") + e.what());
    }
}

std::vector<SessionRow> Sessions::getUsersWhoAreLoggedIn() {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, "SELECT id, inlognaam, computernaam, datetime FROM vexa_loggedin ORDER BY id")
                   .open(tr)
                   .fetchAll();
    });
    std::vector<SessionRow> out;
    for (const ValueList& row : rows) {
        if (!row.at(0).isInt()) continue;  // a row without id cannot be kicked
        out.push_back({row[0].asInt(), textOf(row[1]), textOf(row[2]), textOf(row[3])});
    }
    return out;
}

std::vector<UserRow> Sessions::getUsers(const UserTable& users) {
    checkUserTable(users);
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, formatTexts("SELECT id, %s, %s FROM %s WHERE deleted IS DISTINCT FROM 1 ORDER BY id",
                                        {users.loginColumn, users.passwordColumn, users.table}))
                   .open(tr)
                   .fetchAll();
    });
    std::vector<UserRow> out;
    for (const ValueList& row : rows) out.push_back({row.at(0).asInt(), textOf(row.at(1)), optionalText(row.at(2))});
    return out;
}

}  // namespace vexa::persistence

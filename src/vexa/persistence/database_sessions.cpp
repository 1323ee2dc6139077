// Database: sessions, users and the compression of the database.
//
// A session is a row of vexa_loggedin; deleting one makes its trigger post
// "kick" to every workstation. New session ids are one above the highest in
// the table: the drawing holds the database-information row first
// (holdIdDrawing), so a second workstation logging in at the same moment
// waits, meets an update conflict when the first commits, and draws again
// from the committed rows.
//
// The user table is a described table named by the caller; its names go
// into the statements and are checked first. Passwords never reach the log.
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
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

void Database::holdIdDrawing(fb::Transaction& tr) {
    prepared(tr, "UPDATE vexa_databaseinfo SET version = version").execute(tr);
}

std::int64_t Database::nextRowIdIn(fb::Transaction& tr, const std::string& table) {
    holdIdDrawing(tr);
    const Value highest = prepared(tr, "SELECT MAX(id) FROM " + table).executeScalar(tr);
    return highest.isInt() ? highest.asInt() + 1 : 1;
}

std::optional<std::int64_t> Database::loginUser(const std::string& loginName, const std::string& password,
                                                const std::string& computerName, const std::string& timeText,
                                                const UserTable& users) {
    checkUserTable(users);
    std::optional<std::pair<std::int64_t, std::string>> plainToHash;  // record id, matched plain password
    if (!(loginName == kGuest && password.empty())) {
        std::vector<ValueList> rows;
        inReadTransaction([&](fb::Transaction& tr) {
            rows = prepared(tr, formatTexts("SELECT id, %s FROM %s WHERE %s = ? AND deleted = 0 ORDER BY id",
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
    inWriteTransaction([&](fb::Transaction& tr) {
        sessionId = nextRowIdIn(tr, "vexa_loggedin");
        prepared(tr, "INSERT INTO vexa_loggedin (id, inlognaam, computernaam, datetime) VALUES (?, ?, ?, ?)")
            .execute(tr, {sessionId, Bytes{loginName}, Bytes{computerName}, Bytes{timeText}});
    });
    if (plainToHash) storePasswordHash(users, plainToHash->first, plainToHash->second);
    return sessionId;
}

void Database::storePasswordHash(const UserTable& users, std::int64_t id, const std::string& plain) {
    // The session stands whatever happens here: a hash that cannot be
    // stored now is stored at a later login.
    try {
        const std::string hash = hashPassword(plain);
        inWriteTransaction([&](fb::Transaction& tr) {
            // The version moves on, so that other workstations take in the
            // new value and cannot store the plain one back. Only the value
            // that matched is replaced: a password changed meanwhile stays.
            lockCounterIn(tr, users.table);
            prepared(tr, formatTexts("UPDATE %s SET %s = ?, version = (SELECT COALESCE(MAX(version), 0) + 1 FROM %s) "
                                     "WHERE id = ? AND %s = ?",
                                     {users.table, users.passwordColumn, users.table, users.passwordColumn}))
                .execute(tr, {Bytes{hash}, id, Bytes{plain}});
        });
    } catch (const std::exception& e) {
        debug(format("Database.loginUser: the password of user record %i could not be replaced by its hash:", id),
              e.what());
    }
}

void Database::logoutUser(std::int64_t sessionId) {
    try {
        inWriteTransaction([&](fb::Transaction& tr) {
            prepared(tr, "DELETE FROM vexa_loggedin WHERE id = ?").execute(tr, {sessionId});
        });
    } catch (const std::exception& e) {
        debug(std::string("Database.logoutUser: error while logging out user:\n") + e.what());
    }
}

std::vector<SessionRow> Database::getUsersWhoAreLoggedIn() {
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) {
        rows = prepared(tr, "SELECT id, inlognaam, computernaam, datetime FROM vexa_loggedin ORDER BY id")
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

std::vector<UserRow> Database::getUsers(const UserTable& users) {
    checkUserTable(users);
    std::vector<ValueList> rows;
    inReadTransaction([&](fb::Transaction& tr) {
        rows = prepared(tr, formatTexts("SELECT id, %s, %s FROM %s WHERE deleted IS DISTINCT FROM 1 ORDER BY id",
                                        {users.loginColumn, users.passwordColumn, users.table}))
                   .open(tr)
                   .fetchAll();
    });
    std::vector<UserRow> out;
    for (const ValueList& row : rows) out.push_back({row.at(0).asInt(), textOf(row.at(1)), optionalText(row.at(2))});
    return out;
}

void Database::compressDatabase() {
    debug("START: compress database");
    const std::vector<Table*> tables = getTables();
    inWriteTransaction([&](fb::Transaction& tr) {
        for (Table* t : tables) {
            debug(format("Compressing table: %s", t->getName()));
            tr.execute("DELETE FROM " + t->getName() + " WHERE deleted = 1");
        }
    });
    debug("END: compress database");
}

}  // namespace vexa::persistence

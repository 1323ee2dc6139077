// Database: the privilege tables. Plain storage of rules (a type id with
// the data text of its argument map), privileges users (one per user
// record), groups, memberships and the assignments of rules to users and
// groups within named rule sets. What a rule allows is decided elsewhere.
//
// New rule, user and group ids are one above the highest, behind the one
// row that every drawing holds first (the database-information row).
#include <algorithm>
#include <cctype>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// These names are put into SQL text and are also what getPriviRuleAllowed compares its table
// argument with.
const char* const kUserHasRule = "vexa_privileges_user_has_rule";
const char* const kGroupHasRule = "vexa_privileges_group_has_rule";

// NULL and non-integer values become 0. Where a missing value must stay different from a stored 0,
// use optionalInt instead.
std::int64_t intOf(const Value& v) { return v.isInt() ? v.asInt() : 0; }

std::optional<std::int64_t> optionalInt(const Value& v) {
    if (v.isInt()) return v.asInt();
    return std::nullopt;
}

// Reads by position: the SELECT must list id, name, description and default_rule in this order, as
// the three group queries below do.
PriviGroupRow groupRow(const ValueList& row) {
    return {intOf(row.at(0)), textOf(row.at(1)), textOf(row.at(2)), intOf(row.at(3))};
}

// Expects the columns type, data and allowed in this order. A NULL in allowed stays an empty
// optional and does not turn into 0.
std::vector<PriviRuleRow> ruleRows(const std::vector<ValueList>& rows) {
    std::vector<PriviRuleRow> out;
    for (const ValueList& row : rows) out.push_back({intOf(row.at(0)), textOf(row.at(1)), optionalInt(row.at(2))});
    return out;
}

}  // namespace

// Builds one fixed spelling for an argument map, so that equal maps can be found by comparing
// text. The map hands out its keys sorted: b=2 and a=X become {'a': 'x', 'b': '2'}, whatever order
// they were added in. An empty map gives {}.
std::string priviRuleDataText(const std::map<std::string, std::string>& arguments) {
    std::string text = "{";
    for (const auto& [key, value] : arguments) {
        // There is no escaping in this format, so a quote or backslash in a key or value would
        // blur where a part ends; such arguments are refused.
        for (const std::string* part : {&key, &value})
            if (part->find_first_of("'\\") != std::string::npos)
                throw ValueError(fillMessage(_I("invalid privilege rule argument: %s"), {*part}));
        // A size of 1 means that only the opening brace is there, so the first pair gets no comma.
        if (text.size() > 1) text += ", ";
        text += "'" + key + "': '" + value + "'";
    }
    return asciiLower(text + "}");
}

std::int64_t PrivilegeStore::getNewId(const std::string& table) {
    static const std::vector<std::string> tables = {"vexa_privileges_rule", "vexa_privileges_user",
                                                    "vexa_privileges_group"};
    // A table name cannot be a statement parameter and is joined into the SQL text, so only the
    // names listed above are let through.
    if (std::find(tables.begin(), tables.end(), table) == tables.end())
        throw ValueError(fillMessage(_I("no id is drawn for table %s"), {table}));
    Value highest;
    database_.inReadTransaction([&](fb::Transaction& tr) { highest = database_.prepared(tr, "SELECT MAX(id) FROM " + table).executeScalar(tr); });
    // MAX over an empty table is NULL, which gives 1; a highest id of 41 gives 42. Nothing is
    // reserved: another transaction may take the same number, so inserts draw theirs with
    // nextRowIdIn.
    return highest.isInt() ? highest.asInt() + 1 : 1;
}

// Sets the column to its own value just to lock the row until the transaction ends. A second
// transaction doing the same cannot get past this point before then, and as transactions are read
// committed, it afterwards sees the rows the first one committed. An empty vexa_databaseinfo would
// give nothing to lock.
void PrivilegeStore::holdIdDrawing(fb::Transaction& tr) {
    database_.prepared(tr, "UPDATE vexa_databaseinfo SET version = version").execute(tr);
}

// The id is protected only as long as `tr` is open, so the insert must follow in the same
// transaction. Drawing twice without an insert between gives the same id twice. The id of a
// deleted highest row is given out again: after 7 is removed from the top, the next row is 7.
std::int64_t PrivilegeStore::nextRowIdIn(fb::Transaction& tr, const std::string& table) {
    holdIdDrawing(tr);
    const Value highest = database_.prepared(tr, "SELECT MAX(id) FROM " + table).executeScalar(tr);
    return highest.isInt() ? highest.asInt() + 1 : 1;
}

// ---- rules ----------------------------------------------------------------------

std::optional<std::int64_t> PrivilegeStore::getPriviRuleId(std::int64_t type, const std::string& data) {
    Value id;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // An aggregate always answers one row, so no match arrives as NULL and becomes an empty
        // optional. Of several matching rules the lowest id wins. Both sides are lowercased, so
        // the case of stored or given text does not matter.
        id = database_.prepared(tr, "SELECT MIN(id) FROM vexa_privileges_rule WHERE type = ? AND LOWER(data) = ?")
                 .executeScalar(tr, {type, Bytes{asciiLower(data)}});
    });
    return optionalInt(id);
}

std::int64_t PrivilegeStore::ensurePriviRule(std::int64_t type, const std::map<std::string, std::string>& arguments) {
    // Done before the transaction, so an invalid argument throws without touching the database.
    const std::string data = priviRuleDataText(arguments);
    std::int64_t id = 0;
    // Looked for again behind the drawing's row: another workstation may
    // have made the same rule meanwhile.
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        holdIdDrawing(tr);
        const Value found = database_.prepared(tr, "SELECT MIN(id) FROM vexa_privileges_rule WHERE type = ? AND LOWER(data) = ?")
                                .executeScalar(tr, {type, Bytes{data}});
        if (found.isInt()) {
            id = found.asInt();
            // Leaves only the lambda; the id reaches the caller through the captured variable.
            return;
        }
        // This locks the drawing's row again, which is harmless because this transaction already
        // holds it.
        id = nextRowIdIn(tr, "vexa_privileges_rule");
        database_.prepared(tr, "INSERT INTO vexa_privileges_rule (id, type, data) VALUES (?, ?, ?)")
            .execute(tr, {id, type, Bytes{data}});
    });
    return id;
}

// ---- groups ---------------------------------------------------------------------

std::int64_t PrivilegeStore::addPriviGroup(const std::string& name, const std::string& description,
                                     std::int64_t defaultRule) {
    std::int64_t id = 0;
    // The id is drawn and used in one transaction, so no other drawing can come between the two.
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        id = nextRowIdIn(tr, "vexa_privileges_group");
        database_.prepared(tr, "INSERT INTO vexa_privileges_group (id, name, description, default_rule) VALUES (?, ?, ?, ?)")
            .execute(tr, {id, Bytes{name}, Bytes{description}, defaultRule});
    });
    return id;
}

void PrivilegeStore::renamePriviGroup(std::int64_t groupId, const std::string& name) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // An unknown id changes no row and raises no error, since the count that execute answers
        // is not looked at. The same goes for the other updates by id below.
        database_.prepared(tr, "UPDATE vexa_privileges_group SET name = ? WHERE id = ?").execute(tr, {Bytes{name}, groupId});
    });
}

void PrivilegeStore::savePriviGroup(std::int64_t groupId, const std::string& description) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // Changes the description alone; the name and the default rule have their own methods.
        database_.prepared(tr, "UPDATE vexa_privileges_group SET description = ? WHERE id = ?")
            .execute(tr, {Bytes{description}, groupId});
    });
}

void PrivilegeStore::changePriviDefaultRule(std::int64_t groupId, std::int64_t defaultRule) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        database_.prepared(tr, "UPDATE vexa_privileges_group SET default_rule = ? WHERE id = ?")
            .execute(tr, {defaultRule, groupId});
    });
}

void PrivilegeStore::removePriviGroup(std::int64_t groupId) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // All three deletes share one transaction, so a group never disappears without its
        // memberships and assignments. This matters because a freed highest id is drawn again:
        // rows left behind would then belong to the next new group. The rules themselves stay, as
        // others may use them.
        database_.prepared(tr, "DELETE FROM vexa_privileges_group WHERE id = ?").execute(tr, {groupId});
        database_.prepared(tr, "DELETE FROM vexa_privileges_group_has_user WHERE id_group = ?").execute(tr, {groupId});
        database_.prepared(tr, "DELETE FROM vexa_privileges_group_has_rule WHERE id_group = ?").execute(tr, {groupId});
    });
}

std::vector<PriviGroupRow> PrivilegeStore::getPriviGroups() {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // The rows are fetched completely inside the lambda, because a result set must be read or
        // closed before its transaction ends.
        rows = database_.prepared(tr, "SELECT id, name, description, default_rule FROM vexa_privileges_group ORDER BY id")
                   .open(tr)
                   .fetchAll();
    });
    std::vector<PriviGroupRow> out;
    for (const ValueList& row : rows) out.push_back(groupRow(row));
    return out;
}

std::vector<PriviGroupRow> PrivilegeStore::getPriviGroupById(std::int64_t groupId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, "SELECT id, name, description, default_rule FROM vexa_privileges_group WHERE id = ?")
                   .open(tr, {groupId})
                   .fetchAll();
    });
    // An unknown id gives an empty vector, not an error.
    std::vector<PriviGroupRow> out;
    for (const ValueList& row : rows) out.push_back(groupRow(row));
    return out;
}

// ---- users ------------------------------------------------------------------------

std::int64_t PrivilegeStore::ensurePriviUser(std::int64_t programUserId) {
    std::int64_t id = 0;
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // The row is locked before the look-up, not just before the insert. Otherwise two
        // workstations could both find the user missing and each add a record.
        holdIdDrawing(tr);
        const Value found = database_.prepared(tr, "SELECT MIN(id) FROM vexa_privileges_user WHERE id_programuser = ?")
                                .executeScalar(tr, {programUserId});
        // An existing record is answered as it is; its description is not touched.
        if (found.isInt()) {
            id = found.asInt();
            return;
        }
        id = nextRowIdIn(tr, "vexa_privileges_user");
        database_.prepared(tr, "INSERT INTO vexa_privileges_user (id, id_programuser, description) VALUES (?, ?, ?)")
            .execute(tr, {id, programUserId, Bytes{}});
    });
    return id;
}

void PrivilegeStore::savePriviUser(std::int64_t priviUserId, const std::string& description) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        database_.prepared(tr, "UPDATE vexa_privileges_user SET description = ? WHERE id = ?")
            .execute(tr, {Bytes{description}, priviUserId});
    });
}

void PrivilegeStore::removePriviUser(std::int64_t priviUserId) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // Removes the record together with its memberships and assignments, for the same reason as
        // with groups: the id may be drawn again. The parameter is the privileges user's id, not
        // the program user's.
        database_.prepared(tr, "DELETE FROM vexa_privileges_user WHERE id = ?").execute(tr, {priviUserId});
        database_.prepared(tr, "DELETE FROM vexa_privileges_group_has_user WHERE id_user = ?").execute(tr, {priviUserId});
        database_.prepared(tr, "DELETE FROM vexa_privileges_user_has_rule WHERE id_user = ?").execute(tr, {priviUserId});
    });
}

std::vector<PriviUserRow> PrivilegeStore::getPriviUserById(std::int64_t priviUserId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, "SELECT id, id_programuser, description FROM vexa_privileges_user WHERE id = ?")
                   .open(tr, {priviUserId})
                   .fetchAll();
    });
    std::vector<PriviUserRow> out;
    for (const ValueList& row : rows) out.push_back({intOf(row.at(0)), intOf(row.at(1)), textOf(row.at(2))});
    return out;
}

std::vector<std::int64_t> PrivilegeStore::getPriviUserIdFromProgramUserId(std::int64_t programUserId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // Answers every match in ascending order, so the first entry is the id that
        // ensurePriviUser would answer.
        rows = database_.prepared(tr, "SELECT id FROM vexa_privileges_user WHERE id_programuser = ? ORDER BY id")
                   .open(tr, {programUserId})
                   .fetchAll();
    });
    std::vector<std::int64_t> out;
    for (const ValueList& row : rows) out.push_back(intOf(row.at(0)));
    return out;
}

std::optional<std::int64_t> PrivilegeStore::getProgramUserIdFromPriviUserId(std::int64_t priviUserId) {
    Value id;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        id = database_.prepared(tr, "SELECT id_programuser FROM vexa_privileges_user WHERE id = ?").executeScalar(tr, {priviUserId});
    });
    // Empty both when there is no such record and when its id_programuser is NULL.
    return optionalInt(id);
}

// ---- memberships ------------------------------------------------------------------

void PrivilegeStore::ensurePriviUserToGroup(std::int64_t priviUserId, std::int64_t groupId) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // Behind the drawing's row, so that two workstations cannot both
        // find the pair missing.
        holdIdDrawing(tr);
        // The SQL takes the group first and the user second, the reverse of this method's
        // parameters. Both are plain integers, so the compiler would not notice a swap.
        const Value n =
            database_.prepared(tr, "SELECT COUNT(*) FROM vexa_privileges_group_has_user WHERE id_group = ? AND id_user = ?")
                .executeScalar(tr, {groupId, priviUserId});
        if (intOf(n) > 0) return;
        database_.prepared(tr, "INSERT INTO vexa_privileges_group_has_user (id_group, id_user) VALUES (?, ?)")
            .execute(tr, {groupId, priviUserId});
    });
}

void PrivilegeStore::removePriviUserFromGroup(std::int64_t priviUserId, std::int64_t groupId) {
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        // Removing a pair that does not exist deletes nothing and raises no error.
        database_.prepared(tr, "DELETE FROM vexa_privileges_group_has_user WHERE id_group = ? AND id_user = ?")
            .execute(tr, {groupId, priviUserId});
    });
}

std::vector<PriviGroupRow> PrivilegeStore::getPriviGroupsFromUserId(std::int64_t priviUserId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // The inner join leaves out memberships whose group row no longer exists.
        rows = database_.prepared(tr, "SELECT g.id, g.name, g.description, g.default_rule FROM vexa_privileges_group g "
                            "JOIN vexa_privileges_group_has_user gu ON gu.id_group = g.id WHERE gu.id_user = ? "
                            "ORDER BY g.id")
                   .open(tr, {priviUserId})
                   .fetchAll();
    });
    std::vector<PriviGroupRow> out;
    for (const ValueList& row : rows) out.push_back(groupRow(row));
    return out;
}

std::vector<PriviMemberRow> PrivilegeStore::getPriviUsersFromGroupId(std::int64_t groupId, const UserTable& users) {
    // The table and column come from the caller's description and become part of the SQL text, so
    // both are checked before any statement is built. The group id goes in as a parameter.
    for (const std::string* name : {&users.table, &users.loginColumn})
        if (!isValidSqlName(*name))
            throw ValueError(fillMessage(_I("invalid name in the user table description: %s"), {*name}));
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // The described table must have an `id` column, which is matched with id_programuser. The
        // joins are inner, so a member whose program user record is gone is missing from the list.
        // The id answered is the privileges user's.
        rows = database_.prepared(tr, "SELECT pu.id, m." + users.loginColumn + " FROM " + users.table +
                                " m JOIN vexa_privileges_user pu ON m.id = pu.id_programuser "
                                "JOIN vexa_privileges_group_has_user gu ON gu.id_user = pu.id "
                                "WHERE gu.id_group = ? ORDER BY pu.id")
                   .open(tr, {groupId})
                   .fetchAll();
    });
    std::vector<PriviMemberRow> out;
    for (const ValueList& row : rows) out.push_back({intOf(row.at(0)), textOf(row.at(1))});
    return out;
}

// ---- assignments ------------------------------------------------------------------

void PrivilegeStore::addPriviRule(const std::string& assignmentTable, const std::string& ownerColumn, std::int64_t ruleId,
                            std::int64_t ownerId, std::optional<std::int64_t> allowed,
                            const std::string& ruleSetName) {
    // Shared by the count, the update and the delete. Its placeholders stand in the order owner,
    // rule, rule set, and `key` must list its values in that order.
    const std::string where = " WHERE " + ownerColumn + " = ? AND id_rule = ? AND rulesetname = ?";
    const ValueList key{ownerId, ruleId, Bytes{ruleSetName}};
    database_.inWriteTransaction([&](fb::Transaction& tr) {
        const Value n = database_.prepared(tr, "SELECT COUNT(*) FROM " + assignmentTable + where).executeScalar(tr, key);
        // There are four cases. An existing row is updated when `allowed` has a value and deleted
        // when it has none; a missing row is inserted when there is a value, and otherwise nothing
        // happens.
        if (intOf(n) > 0) {
            // Tests whether a value is present, not what it is: 0 is stored like any other number,
            // and only an empty optional removes the assignment.
            if (allowed) {
                // The new value comes first, because SET stands before the WHERE placeholders.
                database_.prepared(tr, "UPDATE " + assignmentTable + " SET allowed = ?" + where)
                    .execute(tr, {*allowed, ownerId, ruleId, Bytes{ruleSetName}});
            } else {
                database_.prepared(tr, "DELETE FROM " + assignmentTable + where).execute(tr, key);
            }
        } else if (allowed) {
            database_.prepared(tr, "INSERT INTO " + assignmentTable + " (" + ownerColumn +
                             ", id_rule, allowed, rulesetname) VALUES (?, ?, ?, ?)")
                .execute(tr, {ownerId, ruleId, *allowed, Bytes{ruleSetName}});
        }
    });
}

void PrivilegeStore::addPriviRuleToUser(std::int64_t ruleId, std::int64_t priviUserId, std::optional<std::int64_t> allowed,
                                  const std::string& ruleSetName) {
    // Table and owner column must belong together, which is why this pair is fixed here and not
    // left to callers.
    addPriviRule(kUserHasRule, "id_user", ruleId, priviUserId, allowed, ruleSetName);
}

void PrivilegeStore::addPriviRuleToGroup(std::int64_t ruleId, std::int64_t groupId, std::optional<std::int64_t> allowed,
                                   const std::string& ruleSetName) {
    addPriviRule(kGroupHasRule, "id_group", ruleId, groupId, allowed, ruleSetName);
}

std::optional<std::int64_t> PrivilegeStore::getPriviRuleAllowed(std::int64_t userOrGroupId, const std::string& ruleSetName,
                                                          const std::string& assignmentTable) {
    std::string ownerColumn;
    // The table name selects the matching owner column. Any other name throws, so only the two
    // known names reach the SQL text.
    if (assignmentTable == kUserHasRule) ownerColumn = "id_user";
    else if (assignmentTable == kGroupHasRule) ownerColumn = "id_group";
    else throw ValueError(fillMessage(_I("not a rule assignment table: %s"), {assignmentTable}));
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        rows = database_.prepared(tr, "SELECT FIRST 1 allowed FROM " + assignmentTable + " WHERE " + ownerColumn +
                                " = ? AND rulesetname = ?")
                   .open(tr, {userOrGroupId, Bytes{ruleSetName}})
                   .fetchAll();
    });
    // No row and a NULL in `allowed` both give an empty optional; a stored 0 comes back as 0.
    if (rows.empty()) return std::nullopt;
    return optionalInt(rows.front().at(0));
}

std::vector<PriviRuleRow> PrivilegeStore::getPriviRulesFromUser(std::int64_t programUserId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // Takes the program user's id, unlike most user methods here, and finds the privileges
        // user by the join. Only rules assigned directly to the user are answered, not those of
        // the user's groups. The rule set is neither filtered nor answered: DISTINCT folds a rule
        // with equal `allowed` in two sets into one row, while values 0 and 1 give two rows.
        rows = database_.prepared(tr, "SELECT DISTINCT r.type, r.data, a.allowed FROM vexa_privileges_rule r "
                            "JOIN vexa_privileges_user_has_rule a ON a.id_rule = r.id "
                            "JOIN vexa_privileges_user u ON u.id = a.id_user WHERE u.id_programuser = ?")
                   .open(tr, {programUserId})
                   .fetchAll();
    });
    return ruleRows(rows);
}

std::vector<PriviRuleRow> PrivilegeStore::getPriviRulesFromGroup(std::int64_t groupId) {
    std::vector<ValueList> rows;
    database_.inReadTransaction([&](fb::Transaction& tr) {
        // Needs no third join, as assignments hold the group id itself. The group's default_rule
        // is not part of the answer.
        rows = database_.prepared(tr, "SELECT DISTINCT r.type, r.data, a.allowed FROM vexa_privileges_rule r "
                            "JOIN vexa_privileges_group_has_rule a ON a.id_rule = r.id WHERE a.id_group = ?")
                   .open(tr, {groupId})
                   .fetchAll();
    });
    return ruleRows(rows);
}

}  // namespace vexa::persistence

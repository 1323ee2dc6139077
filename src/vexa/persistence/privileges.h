// The privilege tables of a Database: plain storage of rules (a type id
// with the data text of its argument map), privileges users (one per user
// record), groups, memberships and the assignments of rules to users and
// groups within named rule sets. What a rule allows is decided elsewhere
// (the security of the user interface). Callers reach it as
// `database.privileges()`.
//
// New rule, user and group ids are one above the highest in their table:
// every drawing holds one row first, so two workstations adding at once
// get different ones.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vexa/persistence/sessiontypes.h"

namespace vexa::fb {
class Transaction;
}  // namespace vexa::fb

namespace vexa::persistence {

class Database;

class PrivilegeStore {
public:
    explicit PrivilegeStore(Database& database) : database_(database) {}
    PrivilegeStore(const PrivilegeStore&) = delete;
    PrivilegeStore& operator=(const PrivilegeStore&) = delete;

    // The next id of vexa_privileges_rule, _user or _group
    // (ValueError for any other table); nothing is reserved.
    std::int64_t getNewId(const std::string& table);
    // The id of the rule (type, data text of `arguments`), made when missing.
    std::int64_t ensurePriviRule(std::int64_t type, const std::map<std::string, std::string>& arguments = {});
    // The rule with that type whose data equals `data` regardless of case.
    std::optional<std::int64_t> getPriviRuleId(std::int64_t type, const std::string& data);
    std::int64_t addPriviGroup(const std::string& name, const std::string& description, std::int64_t defaultRule);
    void renamePriviGroup(std::int64_t groupId, const std::string& name);
    void savePriviGroup(std::int64_t groupId, const std::string& description);
    void changePriviDefaultRule(std::int64_t groupId, std::int64_t defaultRule);
    // Deletes the group with its memberships and its rule assignments.
    void removePriviGroup(std::int64_t groupId);
    std::vector<PriviGroupRow> getPriviGroups();
    std::vector<PriviGroupRow> getPriviGroupById(std::int64_t groupId);
    // The privileges user of a user record, made (empty description) when
    // none refers to it.
    std::int64_t ensurePriviUser(std::int64_t programUserId);
    void savePriviUser(std::int64_t priviUserId, const std::string& description);
    // Deletes the privileges user with its memberships and rule assignments.
    void removePriviUser(std::int64_t priviUserId);
    std::vector<PriviUserRow> getPriviUserById(std::int64_t priviUserId);
    std::vector<std::int64_t> getPriviUserIdFromProgramUserId(std::int64_t programUserId);
    std::optional<std::int64_t> getProgramUserIdFromPriviUserId(std::int64_t priviUserId);
    // Makes the user a member of the group; a pair is stored at most once.
    void ensurePriviUserToGroup(std::int64_t priviUserId, std::int64_t groupId);
    void removePriviUserFromGroup(std::int64_t priviUserId, std::int64_t groupId);
    std::vector<PriviGroupRow> getPriviGroupsFromUserId(std::int64_t priviUserId);
    // The members of a group with the login names of their user records.
    std::vector<PriviMemberRow> getPriviUsersFromGroupId(std::int64_t groupId, const UserTable& users);
    // Grants (1) or denies (0) the rule to a user or group within a rule set,
    // or with no value removes that assignment.
    void addPriviRuleToUser(std::int64_t ruleId, std::int64_t priviUserId, std::optional<std::int64_t> allowed,
                            const std::string& ruleSetName);
    void addPriviRuleToGroup(std::int64_t ruleId, std::int64_t groupId, std::optional<std::int64_t> allowed,
                             const std::string& ruleSetName);
    // `allowed` of the first assignment of the user or group in that rule
    // set; `assignmentTable` is vexa_privileges_user_has_rule or
    // vexa_privileges_group_has_rule (ValueError otherwise).
    std::optional<std::int64_t> getPriviRuleAllowed(std::int64_t userOrGroupId, const std::string& ruleSetName,
                                                    const std::string& assignmentTable);
    // The distinct rules assigned to the privileges user of a user record.
    std::vector<PriviRuleRow> getPriviRulesFromUser(std::int64_t programUserId);
    std::vector<PriviRuleRow> getPriviRulesFromGroup(std::int64_t groupId);

private:
    // Inside a write transaction: holds the one row that every drawing of a
    // privilege id takes first, so that two workstations cannot both read
    // the same highest id before either has inserted.
    void holdIdDrawing(fb::Transaction& tr);
    // Inside a write transaction: the highest id of `table` plus one.
    std::int64_t nextRowIdIn(fb::Transaction& tr, const std::string& table);
    // Shared by addPriviRuleToUser and addPriviRuleToGroup.
    void addPriviRule(const std::string& assignmentTable, const std::string& ownerColumn, std::int64_t ruleId,
                      std::int64_t ownerId, std::optional<std::int64_t> allowed, const std::string& ruleSetName);

    Database& database_;
};

// The data text of a privilege rule's argument map, in lower case:
// "{'tablename': 'persoon'}", "{}" for none; entries in key order. Throws
// ValueError for a key or value holding a quote or backslash, which the
// form cannot carry.
std::string priviRuleDataText(const std::map<std::string, std::string>& arguments);

}  // namespace vexa::persistence

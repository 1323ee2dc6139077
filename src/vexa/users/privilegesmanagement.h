// What the privileges management works with, without its window: the rule
// sets of the description file "user-privileges.xml", the users and groups
// of the privilege tables, the three-valued state of a rule set for a user
// or group (allow, deny, not set) with the value a not-set state inherits,
// and the privileges password.
//
// "user-privileges.xml": a root element holding `subtree` elements (attribute
// `guiname`), `ruleset` elements (`guiname`, `name` unique in the file) and
// `rule` elements (`type`: a privilege type's decimal id or constant name;
// `data`: the rule's data text). Rule sets are collected wherever they lie
// below the root; the tree shows those directly under a top-level subtree.
// Everything stored here takes effect at the next start of the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "vexa/persistence/sessiontypes.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::users {

struct RuleDescription {
    int type = 0;
    std::map<std::string, std::string> arguments;  // parsed from the data text
};

struct RuleSetDescription {
    std::string name;
    std::string guiName;
    std::vector<RuleDescription> rules;
};

struct RuleSubtree {
    std::string guiName;
    std::vector<std::string> ruleSets;  // names of the rule sets shown under it
};

struct PrivilegeDescription {
    std::vector<RuleSubtree> subtrees;
    std::map<std::string, RuleSetDescription> ruleSets;  // every rule set, by name
};

// Reads the description at `path` (`file` names it in messages). Throws
// DescriptionError naming the file and the element for an unknown element,
// a missing attribute, a rule set name used twice, an unknown privilege type
// or a data text that does not parse; IOError when the file cannot be read.
PrivilegeDescription readPrivilegeDescription(const std::filesystem::path& path);
PrivilegeDescription readPrivilegeDescription(pugi::xml_node root, const std::string& file);

enum class RuleState { Allow, Deny, NotSet };

// allow -> deny -> not set -> allow.
RuleState nextRuleState(RuleState state);

// Whose rule sets are shown: a privileges user or a group.
struct RuleOwner {
    enum Kind { User, Group } kind = User;
    std::int64_t id = 0;
    bool operator==(const RuleOwner&) const = default;
};

// A user of the user table with its privileges user.
struct PrivilegesUserEntry {
    std::int64_t priviUserId = 0;
    std::int64_t programUserId = 0;
    std::string loginName;
};

class PrivilegesManagement {
public:
    // The database and description must outlive this object.
    PrivilegesManagement(persistence::Database& database, persistence::UserTable users,
                         const PrivilegeDescription& description);

    const PrivilegeDescription& getDescription() const { return description_; }

    // Every user of the user table, with a privileges user made for those
    // who have none yet.
    std::vector<PrivilegesUserEntry> getUsers();
    std::vector<persistence::PriviGroupRow> getGroups();
    std::optional<persistence::PriviGroupRow> getGroup(std::int64_t groupId);
    std::string getUserDescription(std::int64_t priviUserId);

    // The stored state of every rule set for `owner` (the first stored row).
    std::map<std::string, RuleState> loadStates(const RuleOwner& owner);
    // What a not-set rule set shows: for a group its default rule; for a
    // user the rule set's value for the user's group, else that group's
    // default rule, else deny.
    bool inheritedValue(const RuleOwner& owner, const std::string& ruleSetName);
    // Stores the states: every rule of each rule set is made to exist and is
    // assigned with the state and the rule set's name; not set removes it.
    void saveStates(const RuleOwner& owner, const std::map<std::string, RuleState>& states);

    // Answers the message that refuses the name, or none when the group was
    // stored (empty description, default deny).
    std::optional<std::string> addGroup(const std::string& name, std::int64_t* newId = nullptr);
    std::optional<std::string> renameGroup(std::int64_t groupId, const std::string& name);
    void removeGroup(std::int64_t groupId);
    void setGroupDefaultRule(std::int64_t groupId, bool allow);
    // Refused ("This user is already in a group") when the user has a group.
    std::optional<std::string> addUserToGroup(std::int64_t priviUserId, std::int64_t groupId);
    void removeUserFromGroup(std::int64_t priviUserId, std::int64_t groupId);
    std::vector<persistence::PriviGroupRow> getGroupsOfUser(std::int64_t priviUserId);
    std::vector<persistence::PriviMemberRow> getMembers(std::int64_t groupId);
    void saveDescription(const RuleOwner& owner, const std::string& description);

    // The overview text of a user or group.
    std::string overview(const RuleOwner& owner);

private:
    persistence::Database& database_;
    persistence::UserTable users_;
    const PrivilegeDescription& description_;
};

// The privileges password, kept in the database-info record under
// "privileges_password" as a salted one-way hash.
bool privilegesPasswordMatches(persistence::Database& database, const std::string& entered);
enum class PasswordChange { Changed, WrongCurrent, Mismatch, Failed };
PasswordChange changePrivilegesPassword(persistence::Database& database, const std::string& current,
                                        const std::string& newPassword, const std::string& retyped);

}  // namespace vexa::users

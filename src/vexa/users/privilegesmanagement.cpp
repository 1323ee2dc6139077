/*
 * Turns the XML list of rule sets into plain data, then reads and changes in the privileges tables
 * how those rule sets apply to a user or a group. The description has to be read first: collect
 * walks its elements and throws at the first error, so a caller gets a complete description or
 * none. PrivilegesManagement works on that description and the database and keeps no rows between
 * calls, so its queries see the current tables. loadStates and saveStates exchange the same kind
 * of map, keyed by rule set name. The password functions at the end stand apart and use one
 * database-info entry.
 */
#include "vexa/users/privilegesmanagement.h"

#include <cctype>
#include <set>

#include "vexa/core/errors.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "vexa/users/security.h"

namespace vexa::users {

namespace {

// The two assignment tables; loadStates and inheritedValue pass one of them to getPriviRuleAllowed
// to say whether the id is a user's or a group's.
const char* const kUserHasRule = "vexa_privileges_user_has_rule";
const char* const kGroupHasRule = "vexa_privileges_group_has_rule";
const char* const kPasswordKey = "privileges_password";

// Never returns, so callers may use a value right after testing it and calling this, as collect
// does with `*type`.
[[noreturn]] void fail(const std::string& file, pugi::xml_node element, const std::string& what) {
    throw DescriptionError(format(_I("Error in %s, element <%s>: %s"), file, std::string(element.name()), what));
}

// Tests whether the attribute is present, not whether it has text: guiname="" is accepted and
// gives an empty string.
std::string required(const std::string& file, pugi::xml_node element, const char* attribute) {
    pugi::xml_attribute a = element.attribute(attribute);
    if (!a) fail(file, element, format(_I("missing attribute '%s'"), std::string(attribute)));
    return a.value();
}

// Walks the children recursively and fills `out`. `shownIn` is the subtree that lists the rule
// sets found at this level, or null when they are to be stored but not listed. `topLevel` is true
// just for the children of the root.
void collect(pugi::xml_node node, const std::string& file, PrivilegeDescription& out, RuleSubtree* shownIn,
             bool topLevel) {
    for (pugi::xml_node child : node.children()) {
        // Text and other non-element nodes are passed over, so they don't end up as unknown
        // elements.
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        if (name == "subtree") {
            const std::string gui = required(file, child, "guiname");
            if (topLevel) {
                out.subtrees.push_back({gui, {}});
                // The pointer into the vector stays valid during this call because nested levels
                // get topLevel false and so never add to out.subtrees. Adding subtrees at deeper
                // levels would let the vector reallocate and leave `shownIn` dangling.
                collect(child, file, out, &out.subtrees.back(), false);
            } else {
                // A nested subtree still needs its guiname, but the name is dropped. Its rule sets
                // go into out.ruleSets and are listed under no subtree, not even the enclosing
                // one.
                collect(child, file, out, nullptr, false);
            }
        } else if (name == "ruleset") {
            // The initializers run from left to right, so when both attributes are missing the
            // error names 'name'.
            RuleSetDescription set{required(file, child, "name"), required(file, child, "guiname"), {}};
            for (pugi::xml_node rule : child.children()) {
                if (rule.type() != pugi::node_element) continue;
                if (std::string(rule.name()) != "rule") fail(file, rule, _I("unknown element"));
                const std::string typeText = required(file, rule, "type");
                // The type may be written either way: "1003" and "TABLE_ACTION" give the same
                // entry, and the rule keeps the numeric id.
                const std::optional<PrivilegeTypeInfo> type = findPrivilegeType(typeText);
                if (!type) fail(file, rule, format(_I("unknown privilege type '%s'"), typeText));
                RuleDescription r{type->id, {}};
                try {
                    r.arguments = parseRuleData(required(file, rule, "data"));
                } catch (const ValueError& e) {
                    // The parser knows just the text; rethrowing here adds the file and the
                    // element to its message.
                    fail(file, rule, e.what());
                }
                // A table rule without a table name would have no table to apply to, so it is
                // refused while reading rather than stored.
                if (type->table && !r.arguments.count("tablename"))
                    fail(file, rule, format(_I("the rule of type %s needs a 'tablename'"), std::string(type->name)));
                // Lowers the values and leaves the keys as written: {'tablename': 'Orders'}
                // becomes tablename -> orders. Security looks tables up in lower case, and
                // ensurePriviRule gets the same text however the file spells it.
                r.arguments = [&] {
                    std::map<std::string, std::string> lowered;
                    for (auto& [k, v] : r.arguments) {
                        std::string value = v;
                        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        lowered[k] = value;
                    }
                    return lowered;
                }();
                set.rules.push_back(std::move(r));
            }
            // Names must be unique across the whole file, not just within one subtree, because the
            // states and the stored assignments are keyed by the name alone.
            if (out.ruleSets.count(set.name))
                fail(file, child, format(_I("the rule set name '%s' is used twice"), set.name));
            // Has to come before the next line, which moves `set` away.
            if (shownIn) shownIn->ruleSets.push_back(set.name);
            out.ruleSets.emplace(set.name, std::move(set));
        } else {
            fail(file, child, _I("unknown element"));
        }
    }
}

}  // namespace

PrivilegeDescription readPrivilegeDescription(pugi::xml_node root, const std::string& file) {
    PrivilegeDescription out;
    collect(root, file, out, nullptr, true);
    return out;
}

// Malformed XML ends in the IOError too, since the load result covers parsing as well as opening.
// Later messages name the file without its directory.
PrivilegeDescription readPrivilegeDescription(const std::filesystem::path& path) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_file(path.c_str());
    if (!result) throw IOError(format(_I("Can't read %s: %s"), path.string(), std::string(result.description())));
    return readPrivilegeDescription(doc.document_element(), path.filename().string());
}

RuleState nextRuleState(RuleState state) {
    switch (state) {
    case RuleState::Allow: return RuleState::Deny;
    case RuleState::Deny: return RuleState::NotSet;
    case RuleState::NotSet: return RuleState::Allow;
    }
    // Reached just for a value outside the three enumerators, such as one cast from an integer.
    return RuleState::NotSet;
}

PrivilegesManagement::PrivilegesManagement(persistence::Database& database, persistence::UserTable users,
                                           const PrivilegeDescription& description)
    : database_(database), users_(std::move(users)), description_(description) {}

// Not a pure read: ensurePriviUser may add a privileges user for a row. Each entry carries both
// ids, and the other methods here that take a priviUserId need the first one, not the id of the
// user table.
std::vector<PrivilegesUserEntry> PrivilegesManagement::getUsers() {
    std::vector<PrivilegesUserEntry> out;
    for (const persistence::UserRow& row : database_.sessions().getUsers(users_))
        out.push_back({database_.privileges().ensurePriviUser(row.id), row.id, row.loginName});
    return out;
}

std::vector<persistence::PriviGroupRow> PrivilegesManagement::getGroups() { return database_.privileges().getPriviGroups(); }

std::optional<persistence::PriviGroupRow> PrivilegesManagement::getGroup(std::int64_t groupId) {
    auto rows = database_.privileges().getPriviGroupById(groupId);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::string PrivilegesManagement::getUserDescription(std::int64_t priviUserId) {
    auto rows = database_.privileges().getPriviUserById(priviUserId);
    return rows.empty() ? std::string() : rows.front().description;
}

// The result has an entry for each rule set of the description, stored or not. No stored value
// gives NotSet, 1 gives Allow and any other number gives Deny.
std::map<std::string, RuleState> PrivilegesManagement::loadStates(const RuleOwner& owner) {
    std::map<std::string, RuleState> states;
    const char* table = owner.kind == RuleOwner::User ? kUserHasRule : kGroupHasRule;
    for (const auto& [name, set] : description_.ruleSets) {
        const std::optional<std::int64_t> allowed = database_.privileges().getPriviRuleAllowed(owner.id, name, table);
        states[name] = !allowed ? RuleState::NotSet : (*allowed == 1 ? RuleState::Allow : RuleState::Deny);
    }
    return states;
}

// Answers for the level below the owner's own state, which it doesn't look at. For a user whose
// group has default rule 1 but stores 0 for this rule set, the answer is false; with nothing
// stored for the rule set it is true.
bool PrivilegesManagement::inheritedValue(const RuleOwner& owner, const std::string& ruleSetName) {
    if (owner.kind == RuleOwner::Group) {
        auto group = getGroup(owner.id);
        return group && group->defaultRule == 1;
    }
    const auto groups = database_.privileges().getPriviGroupsFromUserId(owner.id);
    if (groups.empty()) return false;
    // The first group alone counts, as in Security's loading, so what is shown here agrees with
    // what is enforced.
    if (auto allowed = database_.privileges().getPriviRuleAllowed(groups.front().id, ruleSetName, kGroupHasRule))
        return *allowed == 1;
    return groups.front().defaultRule == 1;
}

// Rule sets absent from `states` are left as they are, so a partial map changes just what it
// names.
void PrivilegesManagement::saveStates(const RuleOwner& owner, const std::map<std::string, RuleState>& states) {
    for (const auto& [name, state] : states) {
        auto set = description_.ruleSets.find(name);
        // A name the description doesn't know has no rules to assign, so it is skipped without an
        // error.
        if (set == description_.ruleSets.end()) continue;
        // Stays empty for NotSet, which is different from 0: 0 stores a denial, while empty takes
        // the assignment away.
        std::optional<std::int64_t> allowed;
        if (state == RuleState::Allow) allowed = 1;
        else if (state == RuleState::Deny) allowed = 0;
        for (const RuleDescription& rule : set->second.rules) {
            // The rule must exist before it can be assigned, because the assignment refers to its
            // id. This runs for NotSet as well, since the id is also needed to remove one.
            const std::int64_t ruleId = database_.privileges().ensurePriviRule(rule.type, rule.arguments);
            if (owner.kind == RuleOwner::User) database_.privileges().addPriviRuleToUser(ruleId, owner.id, allowed, name);
            else database_.privileges().addPriviRuleToGroup(ruleId, owner.id, allowed, name);
        }
    }
}

// Names are compared exactly, so "Sales" and "sales" can both exist. `newId` is written just on
// success; a refused call leaves it untouched.
std::optional<std::string> PrivilegesManagement::addGroup(const std::string& name, std::int64_t* newId) {
    for (const auto& g : getGroups())
        if (g.name == name) return _I("The entered groupname already exists, please enter another name");
    const std::int64_t id = database_.privileges().addPriviGroup(name, "", 0);
    if (newId) *newId = id;
    return std::nullopt;
}

// The group's own id is left out of the comparison, so saving a group under its present name is
// not refused.
std::optional<std::string> PrivilegesManagement::renameGroup(std::int64_t groupId, const std::string& name) {
    for (const auto& g : getGroups())
        if (g.name == name && g.id != groupId)
            return _I("The entered groupname already exists, please enter another name");
    database_.privileges().renamePriviGroup(groupId, name);
    return std::nullopt;
}

void PrivilegesManagement::removeGroup(std::int64_t groupId) { database_.privileges().removePriviGroup(groupId); }

void PrivilegesManagement::setGroupDefaultRule(std::int64_t groupId, bool allow) {
    database_.privileges().changePriviDefaultRule(groupId, allow ? 1 : 0);
}

// Keeps a user to one group, on which inheritedValue and Security rely when they take the first
// group. Moving a user therefore needs removeUserFromGroup first. Even adding the user to the
// group they are already in is refused.
std::optional<std::string> PrivilegesManagement::addUserToGroup(std::int64_t priviUserId, std::int64_t groupId) {
    if (!database_.privileges().getPriviGroupsFromUserId(priviUserId).empty()) return _I("This user is already in a group");
    database_.privileges().ensurePriviUserToGroup(priviUserId, groupId);
    return std::nullopt;
}

void PrivilegesManagement::removeUserFromGroup(std::int64_t priviUserId, std::int64_t groupId) {
    database_.privileges().removePriviUserFromGroup(priviUserId, groupId);
}

std::vector<persistence::PriviGroupRow> PrivilegesManagement::getGroupsOfUser(std::int64_t priviUserId) {
    return database_.privileges().getPriviGroupsFromUserId(priviUserId);
}

std::vector<persistence::PriviMemberRow> PrivilegesManagement::getMembers(std::int64_t groupId) {
    return database_.privileges().getPriviUsersFromGroupId(groupId, users_);
}

void PrivilegesManagement::saveDescription(const RuleOwner& owner, const std::string& description) {
    if (owner.kind == RuleOwner::User) database_.privileges().savePriviUser(owner.id, description);
    else database_.privileges().savePriviGroup(owner.id, description);
}

// Builds plain text with one name per line, for example "User:\nanna\n\nGroups:\nsales\n" before
// translation. An owner that isn't found leaves the name empty instead of failing.
std::string PrivilegesManagement::overview(const RuleOwner& owner) {
    std::string text;
    if (owner.kind == RuleOwner::User) {
        std::string login;
        // The owner id is a privileges user's, while login names belong to the user table, so it
        // is mapped back to the program user before the search.
        if (auto programUser = database_.privileges().getProgramUserIdFromPriviUserId(owner.id))
            for (const auto& row : database_.sessions().getUsers(users_))
                if (row.id == *programUser) login = row.loginName;
        text = format(_I("User:\n%s\n\n"), login) + _I("Groups:\n");
        for (const auto& g : getGroupsOfUser(owner.id)) text += g.name + "\n";
    } else {
        auto group = getGroup(owner.id);
        text = format(_I("Group:\n%s\n\n"), group ? group->name : std::string()) + _I("Users:\n");
        for (const auto& m : getMembers(owner.id)) text += m.loginName + "\n";
    }
    return text;
}

bool privilegesPasswordMatches(persistence::Database& database, const std::string& entered) {
    return passwordMatches(entered, database.getDatabaseInfo(kPasswordKey).value_or(""));
}

// The checks run in a fixed order, and nothing is written until both pass: a wrong current
// password is reported even when the new ones differ too.
PasswordChange changePrivilegesPassword(persistence::Database& database, const std::string& current,
                                        const std::string& newPassword, const std::string& retyped) {
    if (!privilegesPasswordMatches(database, current)) return PasswordChange::WrongCurrent;
    if (newPassword != retyped) return PasswordChange::Mismatch;
    // Kept in a variable for the comparison below: the hash is salted, so hashing the password a
    // second time would not give the same text.
    const std::string stored = hashPassword(newPassword);
    database.setDatabaseInfo(kPasswordKey, stored);
    // The write logs its failures without throwing: read it back.
    if (database.getDatabaseInfo(kPasswordKey) != stored) return PasswordChange::Failed;
    return PasswordChange::Changed;
}

}  // namespace vexa::users

/*
 * Holds the loaded privilege rules in memory and answers permission questions from them without
 * going back to the database. Construction makes one rule object per registered type, then loads
 * the group's rows and after them the user's. Each row is parsed by parseRuleData, turned into a
 * key by its rule object and stored there as true or false. A question takes the same path from
 * the other end: type id to rule object, argument to key, and the default rule when no entry is
 * found. Because later loads overwrite earlier entries, the order of loading is what gives a
 * user's rule its precedence.
 */
#include "vexa/users/security.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/sessions.h"
#include "vexa/users/usermanagement.h"

namespace vexa::users {

namespace {

// The first is the entry looked up in a rule's data; the second is the single dictionary key of
// the boolean types.
const char* const kTableName = "tablename";
const char* const kAllowed = "allowed";

// Has to be kept in step with registeredPrivilegeTypes: a type listed there without a case here
// gets a null object, so its rows are skipped and its permission is denied.
std::unique_ptr<SecurityType> makeRuleType(int id) {
    switch (id) {
    case TABLE_NEW_RECORD: return std::make_unique<TableNewRecordSecurityType>();
    case TABLE_EDIT_RECORD: return std::make_unique<TableEditRecordSecurityType>();
    case TABLE_DELETE_RECORD: return std::make_unique<TableDeleteRecordSecurityType>();
    case TABLE_ACTION: return std::make_unique<TableActionSecurityType>();
    case MODULE_SNELSTART: return std::make_unique<ModuleSnelStartSecurityType>();
    case MODULE_ORDERS: return std::make_unique<ModuleOrdersSecurityType>();
    case MODULE_MIJNWINKEL: return std::make_unique<ModuleMijnwinkelSecurityType>();
    case MODULE_SHOPFACTORY: return std::make_unique<ModuleShopfactorySecurityType>();
    case CHANGEPASSWORD: return std::make_unique<ChangePasswordSecurityType>();
    case MENU_CHANGESETTINGS: return std::make_unique<ChangeSettingSecurityType>();
    case MENU_CHANGENCOMPANYDATA: return std::make_unique<ChangeCompanyDataSecurityType>();
    case MENU_PERFORMUPDATE: return std::make_unique<PerformUpdateSecurityType>();
    case MENU_DATABASEMANAGMENT: return std::make_unique<DatabaseManagmentSecurityType>();
    case MENU_USERMANAGMENT: return std::make_unique<UserManagmentSecurityType>();
    case MENU_IMPORT: return std::make_unique<ImportSecurityType>();
    case MENU_DELETESELECTION: return std::make_unique<DeleteSelectionSecurityType>();
    case MENU_SECURITYMANAGEMENT: return std::make_unique<SecurityManagementSecurityType>();
    case MENU_COMPRESSDATABASE: return std::make_unique<CompressDatabaseSecurityType>();
    case OPEN_DOCUMENT: return std::make_unique<OpenDocumentSecurityType>();
    default: return nullptr;
    }
}

// Reads one quoted text at `pos`, moving past it.
std::string quoted(std::string_view text, std::size_t& pos) {
    // There is no escape character: the next quote ends the text, so a key or value can't contain
    // one. In {'tablename': 'orders'}, reading at 1 finds the closing quote at 11, returns
    // tablename and leaves `pos` at 12.
    if (pos >= text.size() || text[pos] != '\'') throw ValueError();
    const std::size_t end = text.find('\'', pos + 1);
    if (end == std::string_view::npos) throw ValueError();
    std::string out(text.substr(pos + 1, end - pos - 1));
    pos = end + 1;
    return out;
}

// `pos` moves just past text that matched, so it never exceeds the size and substr can't throw. At
// the very end substr gives an empty view, which fails the comparison and becomes a ValueError.
void expect(std::string_view text, std::size_t& pos, std::string_view what) {
    if (text.substr(pos, what.size()) != what) throw ValueError();
    pos += what.size();
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The flag in the third place decides whether the description file must give a 'tablename'
// for the type.
const std::vector<PrivilegeTypeInfo>& registeredPrivilegeTypes() {
    static const std::vector<PrivilegeTypeInfo> types = {
        {TABLE_NEW_RECORD, "TABLE_NEW_RECORD", true},
        {TABLE_EDIT_RECORD, "TABLE_EDIT_RECORD", true},
        {TABLE_DELETE_RECORD, "TABLE_DELETE_RECORD", true},
        {TABLE_ACTION, "TABLE_ACTION", true},
        {MODULE_SNELSTART, "MODULE_SNELSTART", false},
        {MODULE_ORDERS, "MODULE_ORDERS", false},
        {MODULE_MIJNWINKEL, "MODULE_MIJNWINKEL", false},
        {MODULE_SHOPFACTORY, "MODULE_SHOPFACTORY", false},
        {CHANGEPASSWORD, "CHANGEPASSWORD", false},
        {MENU_CHANGESETTINGS, "MENU_CHANGESETTINGS", false},
        {MENU_CHANGENCOMPANYDATA, "MENU_CHANGENCOMPANYDATA", false},
        {MENU_PERFORMUPDATE, "MENU_PERFORMUPDATE", false},
        {MENU_DATABASEMANAGMENT, "MENU_DATABASEMANAGMENT", false},
        {MENU_USERMANAGMENT, "MENU_USERMANAGMENT", false},
        {MENU_IMPORT, "MENU_IMPORT", false},
        {MENU_DELETESELECTION, "MENU_DELETESELECTION", false},
        {MENU_SECURITYMANAGEMENT, "MENU_SECURITYMANAGEMENT", false},
        {MENU_COMPRESSDATABASE, "MENU_COMPRESSDATABASE", false},
        {OPEN_DOCUMENT, "OPEN_DOCUMENT", false},
    };
    return types;
}

std::optional<PrivilegeTypeInfo> findPrivilegeType(std::string_view nameOrId) {
    int id = 0;
    const auto [end, ec] = std::from_chars(nameOrId.data(), nameOrId.data() + nameOrId.size(), id);
    // The whole text has to be digits to count as an id. "2000" finds MODULE_SNELSTART, while
    // "2000x" stops early, is compared as a name and finds nothing.
    const bool numeric = ec == std::errc() && end == nameOrId.data() + nameOrId.size();
    for (const PrivilegeTypeInfo& t : registeredPrivilegeTypes())
        if (numeric ? t.id == id : nameOrId == t.name) return t;
    return std::nullopt;
}

// Accepts exactly one spelling, spaces included: {'a':'b'} fails for want of the space after the
// colon. A key given twice keeps its last value.
std::map<std::string, std::string> parseRuleData(std::string_view text) {
    std::map<std::string, std::string> out;
    try {
        std::size_t pos = 0;
        expect(text, pos, "{");
        // A lone "{" skips the loop and then fails at the closing brace.
        if (pos < text.size() && text[pos] != '}') {
            while (true) {
                std::string key = quoted(text, pos);
                expect(text, pos, ": ");
                out[std::move(key)] = quoted(text, pos);
                if (pos < text.size() && text[pos] == '}') break;
                // After a comma the loop must find another quoted key, so a trailing ", }" is
                // refused.
                expect(text, pos, ", ");
            }
        }
        expect(text, pos, "}");
        // Anything after the closing brace, even a space, makes the text invalid.
        if (pos != text.size()) throw ValueError();
    } catch (const ValueError&) {
        // The helpers throw without a message; this puts the complete text into the one that
        // callers log or show.
        throw ValueError(format(_I("invalid privilege rule data: %s"), std::string(text)));
    }
    return out;
}

// ---- rule types ------------------------------------------------------------------

void TableSecurityType::addToDictionaryFromDB(const std::map<std::string, std::string>& data, bool allowed) {
    // Overwrites an entry with the same key, which lets the user's rules replace the group's.
    dictionary_[keyOf(data)] = allowed;
}

// False can mean denied or no rule at all, so callers that need the difference ask hasRule first,
// as hasPermission does.
bool TableSecurityType::isAllowed(const std::string& argument) const {
    auto found = dictionary_.find(asciiLower(argument));
    return found != dictionary_.end() && found->second;
}

bool TableSecurityType::hasRule(const std::string& argument) const { return dictionary_.count(asciiLower(argument)) > 0; }

// Lower-cases the table name just as the lookups do, so "Orders" in the data answers a question
// about "ORDERS". Data without a table name gets the empty key.
std::string TableSecurityType::keyOf(const std::map<std::string, std::string>& data) const {
    auto found = data.find(kTableName);
    return found == data.end() ? std::string() : asciiLower(found->second);
}

void BooleanSecurityType::addToDictionaryFromDB(const std::map<std::string, std::string>&, bool allowed) {
    dictionary_[kAllowed] = allowed;
}

// The argument plays no part, so a question with any text gets the one stored value.
bool BooleanSecurityType::isAllowed(const std::string&) const {
    auto found = dictionary_.find(kAllowed);
    return found != dictionary_.end() && found->second;
}

bool BooleanSecurityType::hasRule(const std::string&) const { return dictionary_.count(kAllowed) > 0; }

std::string BooleanSecurityType::keyOf(const std::map<std::string, std::string>&) const { return kAllowed; }

// ---- Security ----------------------------------------------------------------------

Security::Security(persistence::Database& database, const UserManagement& userManagement)
    : database_(database), userManagement_(userManagement) {
    // The rule objects must exist before rows are loaded, since a row whose type has no object is
    // dropped. They are made for the guest too, so the guest's questions find a type and end at
    // the default rule, which is false.
    for (const PrivilegeTypeInfo& t : registeredPrivilegeTypes()) types_[t.id] = makeRuleType(t.id);
    employeeId_ = userManagement_.getUserId();
    // The guest has no employee record: no rules, no group, deny.
    if (!employeeId_) return;
    priviUserId_ = database_.privileges().ensurePriviUser(*employeeId_);
    // Group first, user second: swapping these two calls would let the group's rules replace the
    // user's.
    getGroupRulesFromDB();
    getUserRulesFromDB();
}

void Security::getGroupRulesFromDB() {
    // Reset first, so that a repeated call for a user who no longer has a group doesn't keep the
    // old group's default.
    defaultRule_ = false;
    if (!priviUserId_) return;
    const std::vector<persistence::PriviGroupRow> groups = database_.privileges().getPriviGroupsFromUserId(*priviUserId_);
    if (groups.empty()) return;
    defaultRule_ = groups.front().defaultRule == 1;
    insertRulesFromDBIntoDict(database_.privileges().getPriviRulesFromGroup(groups.front().id));
}

void Security::getUserRulesFromDB() {
    if (!employeeId_) return;
    insertRulesFromDBIntoDict(database_.privileges().getPriviRulesFromUser(*employeeId_));
}

void Security::insertRulesFromDBIntoDict(const std::vector<persistence::PriviRuleRow>& rows) {
    // Local to the call, so it separates a duplicate within these rows from an entry left by an
    // earlier load. Allow then deny, or deny then allow, both end as denied within one call. A
    // user's allow over a group's deny is a first sight here and is stored as allowed.
    std::set<std::pair<int, std::string>> seen;  // rules set by this call
    for (const persistence::PriviRuleRow& row : rows) {
        auto type = types_.find(static_cast<int>(row.type));
        if (type == types_.end() || !type->second) {
            debug("Privilege rule of an unknown type left out:", std::to_string(row.type), row.data);
            continue;
        }
        // A row without a value makes no entry, so the question falls through to an earlier rule
        // or the default instead of counting as a denial.
        if (!row.allowed) continue;
        std::map<std::string, std::string> data;
        try {
            data = parseRuleData(row.data);
        } catch (const ValueError& e) {
            debug("Privilege rule left out:", e.what());
            // One bad row costs just itself; the rows after it are still loaded.
            continue;
        }
        if (auto name = data.find(kTableName); name != data.end()) name->second = asciiLower(name->second);
        SecurityType& ruleType = *type->second;
        // Any stored number other than 1 counts as a denial.
        bool allowed = *row.allowed == 1;
        const std::string key = ruleType.keyOf(data);
        // The same rule granted through two rule sets: a denial wins.
        if (!seen.emplace(static_cast<int>(row.type), key).second) allowed = allowed && ruleType.isAllowed(key);
        ruleType.addToDictionaryFromDB(data, allowed);
    }
}

// The object stays owned by this Security; the pointer must not be deleted or kept beyond it.
const SecurityType* Security::getRuleType(int type) const {
    auto found = types_.find(type);
    return found == types_.end() ? nullptr : found->second.get();
}

// Looks at loaded rules alone: neither the default rule nor switched-off privileges affect the
// answer.
bool Security::hasRule(int type, const std::vector<std::string>& arguments) const {
    const SecurityType* ruleType = getRuleType(type);
    return ruleType && ruleType->hasRule(arguments.empty() ? std::string() : asciiLower(arguments.front()));
}

bool Security::hasPermission(int type, const std::vector<std::string>& arguments) const {
    // Tested before the type is looked up, so while privileges are off even an unregistered type
    // is allowed.
    if (runState().privilegesDisabled) return true;
    const SecurityType* ruleType = getRuleType(type);
    if (!ruleType) {
        debug("A privilege without rule type was asked:", std::to_string(type));
        // The default rule is not consulted here: a group that allows by default still doesn't
        // allow an unregistered type.
        return false;
    }
    // The first argument alone is used; further ones are ignored.
    const std::string argument = arguments.empty() ? std::string() : asciiLower(arguments.front());
    // A stored denial has to end the search here. With default rule true and a rule of false for
    // orders, orders is denied while a table without a rule is allowed.
    if (ruleType->hasRule(argument)) return ruleType->isAllowed(argument);
    return defaultRule_;
}

bool Security::hasPermission(std::string_view typeName, const std::string& argument) const {
    // Repeated from the other overload because an unknown name returns below without reaching it;
    // this way both overloads allow everything while privileges are off.
    if (runState().privilegesDisabled) return true;
    const std::optional<PrivilegeTypeInfo> type = findPrivilegeType(typeName);
    if (!type) {
        debug("An unknown privilege was asked:", std::string(typeName));
        return false;
    }
    return hasPermission(type->id, {argument});
}

}  // namespace vexa::users

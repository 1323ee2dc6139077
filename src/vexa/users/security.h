// Privilege rules and the one question every check asks: may the logged-in
// user do this?
//
// A privilege type has a numeric id and, when it is in use, a rule type
// object that holds the loaded rules of that type: table types keyed by the
// lower-case table name, boolean types under the one key "allowed". Security
// loads the rules once, after the login: the first group's default rule and
// rules, then the user's own rules over them, so that a user's rule replaces
// the group's for the same type and table. The rules are not read again:
// changes made in the privileges management take effect at the next start.
//
// Precedence of hasPermission: privileges switched off (fewer than two
// users), then the user's own rule, then the group's rule, then the group's
// default rule, then deny.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/persistence/sessiontypes.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::users {

class UserManagement;

// The privilege type ids.
enum PrivilegeType : int {
    TABLE_NEW_RECORD = 1000,
    TABLE_EDIT_RECORD = 1001,
    TABLE_DELETE_RECORD = 1002,
    TABLE_ACTION = 1003,
    TABLE_SEARCH_RECORD = 1004,  // reserved
    TABLE_IMPORT_DOCUMENT = 1006,  // reserved
    MODULE_SNELSTART = 2000,
    MODULE_ORDERS = 2001,
    MODULE_MIJNWINKEL = 2002,
    MODULE_SHOPFACTORY = 2003,
    CHANGEPASSWORD = 3000,
    MENU_CHANGESETTINGS = 4000,
    MENU_CHANGENCOMPANYDATA = 4001,
    MENU_PERFORMUPDATE = 4002,
    MENU_DATABASEMANAGMENT = 4003,
    MENU_USERMANAGMENT = 4004,
    MENU_IMPORT = 4005,
    MENU_DELETESELECTION = 4006,
    MENU_SECURITYMANAGEMENT = 4007,
    MENU_COMPRESSDATABASE = 4008,
    OPEN_DOCUMENT = 5000,
};

// A registered privilege type: its id, constant name and whether it takes a
// table name.
struct PrivilegeTypeInfo {
    int id;
    const char* name;
    bool table;
};

// The registered types, in id order (the reserved ones are not among them).
const std::vector<PrivilegeTypeInfo>& registeredPrivilegeTypes();
// The registered type with that constant name or decimal id; none otherwise.
std::optional<PrivilegeTypeInfo> findPrivilegeType(std::string_view nameOrId);

// Parses a rule's data text: "{" then entries "'key': 'value'" separated by
// ", " then "}" ("{}" for none). Throws ValueError on any other form; the
// text is never evaluated.
std::map<std::string, std::string> parseRuleData(std::string_view text);

// The rules of one privilege type. The three operations are the whole
// contract; the dictionary is shown by the privileges overview and tests.
class SecurityType {
public:
    virtual ~SecurityType() = default;
    // Stores `allowed` for the rule described by `data` (the parsed data text).
    virtual void addToDictionaryFromDB(const std::map<std::string, std::string>& data, bool allowed) = 0;
    // The stored value for `argument`; false when there is none.
    virtual bool isAllowed(const std::string& argument) const = 0;
    virtual bool hasRule(const std::string& argument) const = 0;
    // The key `data` would be stored under.
    virtual std::string keyOf(const std::map<std::string, std::string>& data) const = 0;
    const std::map<std::string, bool>& getDictionary() const { return dictionary_; }

protected:
    std::map<std::string, bool> dictionary_;
};

// Keyed by lower-case table name (the data's "tablename" entry).
class TableSecurityType : public SecurityType {
public:
    void addToDictionaryFromDB(const std::map<std::string, std::string>& data, bool allowed) override;
    bool isAllowed(const std::string& argument) const override;
    bool hasRule(const std::string& argument) const override;
    std::string keyOf(const std::map<std::string, std::string>& data) const override;
};

// At most the one key "allowed"; the data is ignored.
class BooleanSecurityType : public SecurityType {
public:
    void addToDictionaryFromDB(const std::map<std::string, std::string>& data, bool allowed) override;
    bool isAllowed(const std::string& argument) const override;
    bool hasRule(const std::string& argument) const override;
    std::string keyOf(const std::map<std::string, std::string>& data) const override;
};

class TableNewRecordSecurityType final : public TableSecurityType {};
class TableEditRecordSecurityType final : public TableSecurityType {};
class TableDeleteRecordSecurityType final : public TableSecurityType {};
class TableActionSecurityType final : public TableSecurityType {};
// Defined for the reserved search type; not registered.
class TableSearchSecurityType final : public TableSecurityType {};

class ModuleSnelStartSecurityType final : public BooleanSecurityType {};
class ModuleOrdersSecurityType final : public BooleanSecurityType {};
class ModuleMijnwinkelSecurityType final : public BooleanSecurityType {};
class ModuleShopfactorySecurityType final : public BooleanSecurityType {};
class ChangePasswordSecurityType final : public BooleanSecurityType {};
class ChangeSettingSecurityType final : public BooleanSecurityType {};
class ChangeCompanyDataSecurityType final : public BooleanSecurityType {};
class PerformUpdateSecurityType final : public BooleanSecurityType {};
class DatabaseManagmentSecurityType final : public BooleanSecurityType {};
class UserManagmentSecurityType final : public BooleanSecurityType {};
class ImportSecurityType final : public BooleanSecurityType {};
class DeleteSelectionSecurityType final : public BooleanSecurityType {};
class SecurityManagementSecurityType final : public BooleanSecurityType {};
class CompressDatabaseSecurityType final : public BooleanSecurityType {};
class OpenDocumentSecurityType final : public BooleanSecurityType {};

class Security {
public:
    // Loads the rules of the user logged in through `userManagement` at
    // once. Both objects must outlive this one.
    Security(persistence::Database& database, const UserManagement& userManagement);

    // Whether the logged-in user may do `type` on `arguments` (a table
    // name for table types, in any case; an empty text for boolean types).
    // A type that is not registered is denied.
    bool hasPermission(int type, const std::vector<std::string>& arguments = {""}) const;
    // The same by constant name ("TABLE_NEW_RECORD"); an unknown name is denied.
    bool hasPermission(std::string_view typeName, const std::string& argument = "") const;
    // Whether a rule for `type` and `arguments` was loaded.
    bool hasRule(int type, const std::vector<std::string>& arguments = {""}) const;

    bool getDefaultRule() const { return defaultRule_; }
    void setDefaultRule(bool allow) { defaultRule_ = allow; }
    std::optional<std::int64_t> getPriviUserId() const { return priviUserId_; }
    const SecurityType* getRuleType(int type) const;

    // Load the first group's default rule and rules, and the user's own rules.
    void getGroupRulesFromDB();
    void getUserRulesFromDB();
    // Fills the rule type objects from stored rows. Rows of types that are
    // not registered, with data that does not parse, or neither allowed nor
    // denied are left out (and logged). Within one call a rule given twice
    // with different values is denied; a later call replaces earlier rules.
    void insertRulesFromDBIntoDict(const std::vector<persistence::PriviRuleRow>& rows);

private:
    persistence::Database& database_;
    const UserManagement& userManagement_;
    std::optional<std::int64_t> employeeId_;
    std::optional<std::int64_t> priviUserId_;
    bool defaultRule_ = false;
    std::map<int, std::unique_ptr<SecurityType>> types_;
};

}  // namespace vexa::users

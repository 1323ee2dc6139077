// The rows that the session, user and privilege operations of Database
// answer, and the names of the user table those operations are given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexa::persistence {

// The described table whose records are the program's users, with its
// login-name and password columns (from "usermanagement.xml").
struct UserTable {
    std::string table;
    std::string loginColumn;
    std::string passwordColumn;
    bool operator==(const UserTable&) const = default;
};

// One row of the session table: one running, logged-in program.
struct SessionRow {
    std::int64_t id = 0;
    std::string loginName;
    std::string computerName;
    std::string loginTime;  // "DD-MM-YYYY HH:MM:SS"
    bool operator==(const SessionRow&) const = default;
};

// One user record: its id, login name and stored password (none: no value).
struct UserRow {
    std::int64_t id = 0;
    std::string loginName;
    std::optional<std::string> password;
    bool operator==(const UserRow&) const = default;
};

struct PriviGroupRow {
    std::int64_t id = 0;
    std::string name;
    std::string description;
    std::int64_t defaultRule = 0;  // 1 allow, 0 deny
    bool operator==(const PriviGroupRow&) const = default;
};

// A privileges user: stands for the user record `programUserId`.
struct PriviUserRow {
    std::int64_t id = 0;
    std::int64_t programUserId = 0;
    std::string description;
    bool operator==(const PriviUserRow&) const = default;
};

// A privileges user of a group with the login name of its user record.
struct PriviMemberRow {
    std::int64_t id = 0;
    std::string loginName;
    bool operator==(const PriviMemberRow&) const = default;
};

// A rule as assigned: its type id, its data text and the allowed value.
struct PriviRuleRow {
    std::int64_t type = 0;
    std::string data;
    std::optional<std::int64_t> allowed;
    bool operator==(const PriviRuleRow&) const = default;
};

}  // namespace vexa::persistence

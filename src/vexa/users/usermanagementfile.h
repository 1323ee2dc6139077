// "usermanagement.xml": which described table holds the program's users and
// which of its columns hold the login name and the password. A root element
// whose children carry the attributes `name` and `value`; the names read are
// "tablename", "userfield" and "passfield".
#pragma once

#include <filesystem>

#include "vexa/persistence/sessiontypes.h"

namespace vexa::users {

// Reads the file (by default the one in the program's description
// directory). Throws DescriptionError naming the file when it is missing,
// unreadable, lacks one of the three names, or names something that is no
// valid table or column name.
persistence::UserTable readUserManagementFile(const std::filesystem::path& path);
persistence::UserTable readUserManagementFile();

// The user table and its login and password columns, from the program's file.
persistence::UserTable getTableNameAndColumnNames();

}  // namespace vexa::users

// Comparing the version recorded in a database with the program's version.
#pragma once

#include <string>

namespace vexa::app {

// True when a database last used by version `databaseVersion` may be opened
// by `programVersion`: false only when the database's version is newer in its
// first three dot-separated parts. A version with fewer than three parts, or
// with a part that is not a number, is accepted.
bool databaseVersionIsOk(const std::string& databaseVersion, const std::string& programVersion);

}  // namespace vexa::app

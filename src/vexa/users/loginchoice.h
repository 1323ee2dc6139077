// Which login name the login dialog selects first: the last user of this
// installation, as the main window wrote it on closing (the attribute `user`
// of the root element `vexa` of "configuration.xml").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexa::users {

// The last user named by the configuration file; none when the file is
// missing or unreadable or names nobody.
std::optional<std::string> lastUserName(const std::filesystem::path& configurationFile);

// The index in `names` to select: that of `last` when it is listed, else 0
// (-1 for an empty list).
int preselectedIndex(const std::vector<std::string>& names, const std::optional<std::string>& last);

}  // namespace vexa::users

/*
 * Reads the last user name from an XML configuration file and finds which entry of a name list to
 * preselect.
 */
#include "vexa/users/loginchoice.h"

#include <algorithm>

#include <pugixml.hpp>

namespace vexa::users {

std::optional<std::string> lastUserName(const std::filesystem::path& configurationFile) {
    pugi::xml_document doc;
    if (!doc.load_file(configurationFile.c_str())) return std::nullopt;
    const pugi::xml_node root = doc.child("vexa");
    // An attribute that is present but empty gives an empty string, not nullopt.
    if (!root || !root.attribute("user")) return std::nullopt;
    return std::string(root.attribute("user").value());
}

int preselectedIndex(const std::vector<std::string>& names, const std::optional<std::string>& last) {
    if (names.empty()) return -1;
    if (!last) return 0;
    const auto found = std::find(names.begin(), names.end(), *last);
    // A name no longer in the list selects entry 0.
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

}  // namespace vexa::users

/*
 * Takes view URLs apart and puts them together, working on plain text without checking that a view
 * exists.
 */
#include "vexa/gui/shell/viewurl.h"

namespace vexa::gui {

SplitViewUrl splitViewUrl(const std::string& url) {
    const auto mark = url.find('?');
    if (mark == std::string::npos) return {url, {}};
    // Later question marks stay in the arguments: "a/b?x?y" gives "a/b" and "x?y".
    return {url.substr(0, mark), url.substr(mark + 1)};
}

// Without a slash, find gives npos and substr returns the whole text.
std::string firstSegment(const std::string& location) { return location.substr(0, location.find('/')); }

std::vector<std::pair<std::string, std::string>> locationPrefixes(const std::string& location) {
    std::vector<std::pair<std::string, std::string>> prefixes;
    std::string::size_type end = location.size();
    while (true) {
        const std::string rest = end < location.size() ? location.substr(end + 1) : std::string();
        prefixes.emplace_back(location.substr(0, end), rest);
        // Reached with an empty location or a leading slash: "/a" gives ("/a", "") and ("", "a").
        // Stopping here keeps end - 1 from wrapping round.
        if (end == 0) break;
        const auto slash = location.rfind('/', end - 1);
        if (slash == std::string::npos) break;
        end = slash;
    }
    return prefixes;
}

std::string tableViewUrl(const std::string& tableName) { return "database/" + tableName; }

std::string collectionUrl(const std::string& tableName, const std::string& collectionName) {
    if (collectionName == "default") return tableViewUrl(tableName);
    return tableViewUrl(tableName) + "/" + collectionName;
}

std::string panelViewUrl(const std::string& name) { return "panelviews/" + name; }

}  // namespace vexa::gui

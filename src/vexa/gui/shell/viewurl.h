// View URLs: how the tree, the Window menu, the history and the program name
// a view. A URL is slash-separated segments, optionally followed by "?" and
// an argument text that is handed to the view:
//
//     database/<table>                 the table view on its default collection
//     database/<table>/<collection>    the same view on a saved collection
//     panelviews/<name>                a panel view
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vexa::gui {

struct SplitViewUrl {
    std::string location;   // before the first "?"
    std::string arguments;  // after it; empty when there is none
};

// Splits `url` at its first "?".
SplitViewUrl splitViewUrl(const std::string& url);

// The first segment of a location ("database", "panelviews", ...).
std::string firstSegment(const std::string& location);

// The prefixes of a location's segments, longest first, each with the rest
// after it: "database/Persoon/Klanten" gives ("database/Persoon/Klanten",
// ""), ("database/Persoon", "Klanten"), ("database", "Persoon/Klanten").
std::vector<std::pair<std::string, std::string>> locationPrefixes(const std::string& location);

// "database/<table>", and "database/<table>/<collection>" unless the
// collection is "default".
std::string tableViewUrl(const std::string& tableName);
std::string collectionUrl(const std::string& tableName, const std::string& collectionName);
std::string panelViewUrl(const std::string& name);

}  // namespace vexa::gui

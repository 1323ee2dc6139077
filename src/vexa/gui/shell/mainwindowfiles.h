// The two files the main window reads at start and writes at close, both in
// the user-data xml directory:
//
// "configuration.xml": root "vexa" with the window's state (maximized, url,
// user, treeviewsashposition, treeviewvisible) and the children "cards"
// (one "card" per table view) and "panelviews" (one "panelview" per panel
// view, written but not read).
//
// "collection.xml": root "cards" with one "card" per table view, holding the
// "collections" element of the table's model (its saved collections).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vexa::gui {

class View;
class TableView;

inline constexpr const char* kConfigurationDoctype = "../../data/dtd/configuration.dtd";
inline constexpr const char* kCollectionDoctype = "../../data/dtd/collection.dtd";

// The main window's own part of "configuration.xml".
struct MainWindowState {
    bool maximized = false;
    std::optional<std::string> url;  // the last URL
    std::string user;                // written, not read
    int treePaneWidth = 200;
    bool treeVisible = true;
};

// "True" / "False", as the files write truth values.
const char* truthText(bool value);

// The configuration document: the state, then the table views' card
// elements and the panel views' elements, in the order given.
pugi::xml_document createConfigurationDocument(const MainWindowState& state, const std::vector<TableView*>& tableViews,
                                               const std::vector<View*>& panelViews);
// Reads "configuration.xml": answers the state it holds and hands each
// card element to the table view that `tableViewByName` finds (cards of
// unknown tables are skipped). Throws DescriptionError when the file cannot
// be read; cards handed before a failure stay applied.
MainWindowState readConfigurationFile(const std::filesystem::path& path,
                                      const std::function<TableView*(const std::string&)>& tableViewByName);

// The collection document: one card per table view with its model's saved
// collections, then the cards of `keptCards` (a "cards" element or none) of
// tables that have no view here, as they were read.
pugi::xml_document createCollectionDocument(const std::vector<TableView*>& tableViews,
                                            pugi::xml_node keptCards = {});
// Parses "collection.xml" into `document` and answers its "cards" element
// (none when the file has none). Throws DescriptionError when the file cannot
// be parsed, after keeping a copy of it beside it as "<file>.unreadable".
pugi::xml_node loadCollectionFile(const std::filesystem::path& path, pugi::xml_document& document);
// Reads "collection.xml" card by card: each card of a known table is read by
// that table's model entry by entry, and the view adds tree nodes for the
// saved collections; a card of a table without a view is copied into
// `keptCards` (a "cards" element is appended to it) so that writing the file
// keeps it. Answers the messages of what was skipped (entries a model could
// not take, which it keeps; a card that failed as a whole); the other cards
// are read. A file that cannot be parsed is first copied aside as
// "<name>.unreadable" (an earlier copy replaced), so that the next writing
// of the file loses nothing, and DescriptionError names the copy.
std::vector<std::string> readCollectionFile(const std::filesystem::path& path,
                                            const std::function<TableView*(const std::string&)>& tableViewByName,
                                            pugi::xml_document& keptCards);

}  // namespace vexa::gui

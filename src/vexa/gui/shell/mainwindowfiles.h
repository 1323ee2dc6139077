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
// collections.
pugi::xml_document createCollectionDocument(const std::vector<TableView*>& tableViews);
// Reads "collection.xml": each card of a known table is read by that table's
// model, and the view adds tree nodes for the saved collections. Throws
// DescriptionError when the file cannot be read.
void readCollectionFile(const std::filesystem::path& path,
                        const std::function<TableView*(const std::string&)>& tableViewByName);

}  // namespace vexa::gui

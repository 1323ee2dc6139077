// What the main window needs of a view: the table views (one per table) and
// the panel views (one per entry of "panelviews.xml"). Each view lives in a
// view frame of its own; the main window finds views by URL and asks them
// for their configuration when it closes.
#pragma once

#include <string>

#include <pugixml.hpp>

class wxMenu;

namespace vexa::gui {

class ViewFrame;

class View {
public:
    virtual ~View() = default;

    // The view's name: its table name or panel view name.
    virtual std::string getName() const = 0;
    // The window the view lives in; activated when the view is selected.
    virtual ViewFrame& getViewFrame() = 0;
    // The menu the tree shows on a right click of this view's nodes, made
    // anew for each use and owned by the caller; nullptr for none.
    virtual wxMenu* getTreeviewPopupMenu() { return nullptr; }
    // Takes the view's element of "configuration.xml".
    virtual void setConfiguration(pugi::xml_node element) = 0;
    // Appends the view's element of "configuration.xml" to `parent`.
    virtual pugi::xml_node createConfiguration(pugi::xml_node parent) = 0;
};

}  // namespace vexa::gui

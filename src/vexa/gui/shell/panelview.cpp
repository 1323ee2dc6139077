/*
 * Places a panel in its view frame's content area and writes the element that names it.
 */
#include "vexa/gui/shell/panelview.h"

#include "vexa/gui/shell/viewframe.h"

namespace vexa::gui {

// `viewFrame` is dereferenced for the parent window, so it must not be null.
PanelView::PanelView(ViewFrame* viewFrame, Frame* mainWindow, std::string name)
    : wxPanel(viewFrame->getContentArea(), wxID_ANY), viewFrame_(viewFrame), mainWindow_(mainWindow),
      name_(std::move(name)) {}

pugi::xml_node PanelView::createConfiguration(pugi::xml_node parent) {
    pugi::xml_node element = parent.append_child("panelview");
    element.append_attribute("name") = name_.c_str();
    return element;
}

}  // namespace vexa::gui

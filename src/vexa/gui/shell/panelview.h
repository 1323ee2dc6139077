// The base of panel views: plain panels named in "panelviews.xml", each in a
// view frame of its own under the URL "panelviews/<name>". Application panel
// views derive from it and register under a dotted class name:
//
//     VEXA_REGISTER_CLASS(PanelView, "stdapp.panelviews.mainmenu.MainMenu", MainMenu);
#pragma once

#include <string>

#include <wx/panel.h>

#include "vexa/core/classregistry.h"
#include "vexa/gui/shell/view.h"

namespace vexa::gui {

class Frame;

class PanelView : public wxPanel, public View {
public:
    using Construction = ConstructedWith<ViewFrame*, Frame*, std::string>;

    PanelView(ViewFrame* viewFrame, Frame* mainWindow, std::string name);

    std::string getName() const override { return name_; }
    ViewFrame& getViewFrame() override { return *viewFrame_; }
    // The view frame the panel lives in.
    ViewFrame* getParent() const { return viewFrame_; }
    Frame* getParentFrame() const { return mainWindow_; }

    void setConfiguration(pugi::xml_node) override {}
    // An element "panelview" with the attribute "name".
    pugi::xml_node createConfiguration(pugi::xml_node parent) override;

private:
    ViewFrame* viewFrame_;
    Frame* mainWindow_;
    std::string name_;
};

}  // namespace vexa::gui

// The main window: the tree of views on the left, the open view on the
// right. Created by the last gate of the start-up sequence.
#pragma once

#include <pugixml.hpp>
#include <wx/frame.h>

#include <memory>

#include "vexa/core/checkrunning.h"

namespace vexa::gui {

class Frame : public wxFrame {
public:
    // `panelViews` is the root element of "panelviews.xml"; `noTaskbar`
    // creates the window without a task-bar button.
    Frame(pugi::xml_node panelViews, bool noTaskbar);
    ~Frame() override;

private:
    // A second start of the program: show this window and bring it to the front.
    void OnChange();

    std::unique_ptr<WakeUpListener> wakeUpListener_;
};

}  // namespace vexa::gui

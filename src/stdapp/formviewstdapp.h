// The base of every card of the application: a card built from its
// description (FormViewXml) that the application's card classes derive
// from, so that what all of them share lives in one place. It adds nothing
// yet; the shared card behaviours (field checks before a store, the change
// log, the change stamps) come here.
//
// Registered as "stdapp.FormViewStdapp"; a description file names it, or a
// class derived from it, in its "formviewclass" attribute.
#pragma once

#include <memory>

#include <pugixml.hpp>

#include "vexa/gui/cards/formviewxml.h"

class wxWindow;

namespace vexa::model {
class Collection;
}

namespace stdapp {

class FormViewStdapp : public vexa::gui::FormViewXml {
public:
    // As every card: built in `parent` on `collection` from the card
    // description element.
    FormViewStdapp(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description);
};

}  // namespace stdapp

// Making the card of a table from its view description: the class named by
// "formviewclass" is loaded by its dotted name, built on a collection with
// the card description, and its call texts are checked once it offers its
// operations. Errors name the description file.
#pragma once

#include <memory>

#include "vexa/gui/tableview/viewdescription.h"

class wxWindow;

namespace vexa::model {
class Collection;
}

namespace vexa::gui {

class FormView;

// DescriptionError "<file>: <what>" for an unknown class or a faulty card.
FormView* createCard(wxWindow* parent, std::shared_ptr<model::Collection> collection, const ViewDescription& view);

}  // namespace vexa::gui

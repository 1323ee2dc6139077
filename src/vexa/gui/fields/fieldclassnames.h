// The field control classes a card description's "type" attribute may name,
// known without the toolkit so that a description can be read and checked
// before any window exists. createField (createfield.h) makes each of them.
#pragma once

#include <string>
#include <vector>

namespace vexa::gui {

// The class names createField knows, in no particular order.
const std::vector<std::string>& fieldClassNames();

}  // namespace vexa::gui

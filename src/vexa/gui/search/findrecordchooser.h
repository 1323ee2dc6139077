// How a relation field lets the user pick a record in the running program:
// through a find dialog on the related table's model, made on the field's
// first use and kept with the field.
#pragma once

#include <cstdint>
#include <optional>

namespace vexa::model {
class Model;
}

namespace vexa::gui {

class RelationField;

// Shows the field's find dialog on `model` (its find methods, no initial
// conditions); the id of the record current on OK, else none.
std::optional<std::int64_t> chooseWithFindDialog(RelationField& field, model::Model& model);

}  // namespace vexa::gui

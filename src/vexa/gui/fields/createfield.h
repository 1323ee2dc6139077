// Field controls by the name that a card description's "type" attribute
// gives them ("TextField", "ComboField", ...), for the card builder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/gui/fields/fieldclassnames.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace vexa::model {
class Model;
}

namespace vexa::persistence {
class Database;
}

namespace vexa::gui {

// What some field classes need besides the column's type.
struct FieldOptions {
    // The window style of a text-based field's text, from the description.
    std::optional<long> style;
    // ComboField: the Database that holds its word list. RelationField: the
    // related table's model is found through it (the table's model).
    persistence::Database* database = nullptr;
    // ComboField: the name of its word list (required).
    std::string userChoicesName;
    // RelationField: the related table's model, in place of the one the
    // Database gives.
    model::Model* relatedModel = nullptr;
};

// A new field of class `className` for a column of `type`, as a child of
// `parent`. DescriptionError for an unknown class, for a class that does not
// fit the type (EnumField needs an enumeration, RelationField a relation),
// for a ComboField without database or list name and for a RelationField
// whose related table has no model.
FieldCtrl* createField(const std::string& className, wxWindow* parent,
                       const std::shared_ptr<const persistence::Type>& type, const FieldOptions& options = {});

}  // namespace vexa::gui

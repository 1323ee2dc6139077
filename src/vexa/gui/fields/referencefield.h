// A read-only text with a simple border and the disabled colour that shows
// one column of the record a relation column refers to (the card
// description's referencefield). Its value is that record's id. It shows the
// column's text form, nothing without a value, and "Card does not exist"
// when the record cannot be read; it follows the related table's default
// collection as a relation field does. It is never editable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/panel.h>

#include "vexa/core/value.h"
#include "vexa/gui/fields/defaultcollectionfollower.h"

class wxTextCtrl;

namespace vexa::model {
class Model;
}

namespace vexa::gui {

class ReferenceField : public wxPanel {
public:
    // Shows `column` (a column path) of records of `relatedModel`'s table,
    // which must outlive the field.
    ReferenceField(wxWindow* parent, model::Model& relatedModel, std::string column);

    // The record's id, or none.
    Value getValue() const;
    // Takes an id or none (ValueError for anything else) and shows it.
    void setValue(const Value& value);
    void clear();
    // Shows the value again.
    void refresh();

    std::string getText() const;
    const std::string& getColumn() const { return column_; }

private:
    void show();

    model::Model& model_;
    std::string column_;
    std::optional<std::int64_t> id_;
    wxTextCtrl* text_ = nullptr;
    std::unique_ptr<DefaultCollectionFollower> follower_;
};

}  // namespace vexa::gui

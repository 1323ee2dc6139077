/*
 * Holds a record id and shows one column of that record as read-only text. The id is the field's
 * value; the text is only derived from it and never read back to get the value. setValue, clear
 * and the follower's callback all end in show, which builds the text anew.
 */
#include "vexa/gui/fields/referencefield.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/gui/fields/fieldcolours.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/model/model.h"

namespace vexa::gui {

ReferenceField::ReferenceField(wxWindow* parent, model::Model& relatedModel, std::string column)
    : wxPanel(parent, wxID_ANY), model_(relatedModel), column_(std::move(column)) {
    text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTE_READONLY);
    text_->SetBackgroundColour(COLOR_DISABLED);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text_, 1, wxEXPAND);
    SetSizer(sizer);
    // Made last, because its callback writes to text_.
    follower_ = std::make_unique<DefaultCollectionFollower>(model_, [this] { refresh(); });
}

Value ReferenceField::getValue() const { return id_ ? Value(*id_) : Value(); }

void ReferenceField::setValue(const Value& value) {
    // Checked before id_ changes, so a refused value leaves the shown record in place.
    if (!value.isNone() && !value.isInt()) throw ValueError("a reference field takes a record id: " + value.repr());
    id_ = value.isNone() ? std::nullopt : std::optional<std::int64_t>(value.asInt());
    show();
}

void ReferenceField::clear() {
    id_.reset();
    show();
}

void ReferenceField::refresh() { show(); }

std::string ReferenceField::getText() const { return fromWx(text_->GetValue()); }

void ReferenceField::show() {
    // Without an id no record is looked up. ChangeValue sends no text event.
    text_->ChangeValue(id_ ? toWx(RelationField::describeRecord(model_.getTable(), *id_, {column_})) : wxString());
}

}  // namespace vexa::gui

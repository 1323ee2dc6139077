/*
 * Keeps the value only as the text in the control: reading parses that text with the column type,
 * and setting writes the type's text form into it. A user's edit arrives through the text event
 * and a programmed change through replaceText(), and both meet in onTextChanged(). A subclass must
 * call useTextCtrl() before anything else here, since text_ is null until then.
 */
#include "vexa/gui/fields/textbasedfield.h"

#include <limits>

#include "vexa/gui/dialogs/wxtext.h"

namespace vexa::gui {

TextBasedField::TextBasedField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long panelStyle)
    : FieldCtrl(parent, std::move(type), panelStyle) {}

void TextBasedField::useTextCtrl(wxTextCtrl* text, bool notifyEdits) {
    text_ = text;
    notifyEdits_ = notifyEdits;
    addColouredWindow(text);
    followFocus(text);
    // A maximum of 0 means the type sets none. Lengths of INT_MAX or more and multi-line texts
    // also stay unlimited.
    const std::int64_t max = maxTextLength();
    if (max > 0 && max < std::numeric_limits<int>::max() && !text->IsMultiLine())
        text->SetMaxLength(static_cast<unsigned long>(max));
    // ChangeValue sends no event, so every event here is the user's.
    text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Lets other handlers of the same event see it too.
        event.Skip();
        onTextChanged();
    });
}

std::string TextBasedField::getText() const { return fromWx(text_->GetValue()); }

Value TextBasedField::getValue() const { return getType()->fromString(getText()); }

void TextBasedField::setValue(const Value& value) { replaceText(textOf(value)); }

void TextBasedField::clear() { replaceText(""); }

bool TextBasedField::isValid() const { return getType()->isValidString(getText()); }

std::string TextBasedField::textOf(const Value& value) const { return getType()->toString(value); }

void TextBasedField::onTextChanged() {
    if (notifyEdits_) fireEdit();
}

void TextBasedField::replaceText(const std::string& text) {
    // ChangeValue is silent, so onTextChanged() is called by hand; SetValue would report the
    // change twice.
    text_->ChangeValue(toWx(text));
    onTextChanged();
}

void TextBasedField::applyEnabled(bool enabled) { text_->SetEditable(enabled); }

void TextBasedField::SelectAll() { text_->SelectAll(); }
void TextBasedField::SetInsertionPoint(long pos) { text_->SetInsertionPoint(pos); }
void TextBasedField::SetInsertionPointEnd() { text_->SetInsertionPointEnd(); }

std::int64_t TextBasedField::maxTextLength() const {
    if (const auto* text = dynamic_cast<const persistence::StringType*>(getType().get())) return text->maxLength();
    return 0;
}

}  // namespace vexa::gui

// The base of the fields that edit a text: the value is the type's reading
// of the text (its text form, dbtypes.h), setValue shows the type's text
// form, and the field is editable exactly when its text is. Subclasses make
// the text control, lay it out with their buttons and say whether text
// changes reach the edit listeners.
#pragma once

#include <string>

#include <wx/textctrl.h>

#include "vexa/gui/fields/fieldctrl.h"

namespace vexa::gui {

class TextBasedField : public FieldCtrl {
public:
    Value getValue() const override;
    void setValue(const Value& value) override;
    void clear() override;
    bool isValid() const override;

    void SelectAll() override;
    void SetInsertionPoint(long pos) override;
    void SetInsertionPointEnd() override;

    wxTextCtrl* getTextCtrl() const { return text_; }
    // The text as shown (UTF-8).
    std::string getText() const;

protected:
    TextBasedField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long panelStyle = 0);

    // Takes `text` as the field's text: coloured by state, followed for
    // entering and leaving, and (with `notifyEdits`) every change of it
    // reaches the edit listeners, also one made by setValue or clear.
    void useTextCtrl(wxTextCtrl* text, bool notifyEdits);
    // What setValue shows for a value; the type's text form here.
    virtual std::string textOf(const Value& value) const;
    // Runs on every change of the text, the user's and setValue's.
    virtual void onTextChanged();
    // Replaces the text without the change event and then runs
    // onTextChanged, so that a change is reported exactly once.
    void replaceText(const std::string& text);

    void applyEnabled(bool enabled) override;
    wxWindow* focusTarget() override { return text_; }

    // The type's maximum length for text kinds; 0 without one.
    std::int64_t maxTextLength() const;

    wxTextCtrl* text_ = nullptr;
    bool notifyEdits_ = false;
};

}  // namespace vexa::gui

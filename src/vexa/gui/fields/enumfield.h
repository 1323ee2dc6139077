// One of an enumeration type's fixed choices, inside a bordered panel: while
// editable a drop-down choice, otherwise a borderless read-only text; both
// always hold the same value. A new or cleared field holds the type's
// default choice. Every choice the user makes reaches the edit listeners.
#pragma once

#include <string>

#include "vexa/gui/fields/fieldctrl.h"

class wxChoice;
class wxTextCtrl;

namespace vexa::gui {

class EnumField : public FieldCtrl {
public:
    EnumField(wxWindow* parent, std::shared_ptr<const persistence::EnumType> type);

    // The chosen text.
    Value getValue() const override;
    // Selects `value`, which must be one of the choices (else the type's
    // error); none selects the default choice.
    void setValue(const Value& value) override;
    // Selects the default choice.
    void clear() override;
    bool isValid() const override { return true; }

    wxChoice* getChoice() const { return choice_; }
    wxTextCtrl* getText() const { return text_; }

protected:
    void applyEnabled(bool enabled) override;
    wxWindow* focusTarget() override;

private:
    void select(const std::string& choice);

    const persistence::EnumType& enumType_;
    wxChoice* choice_ = nullptr;
    wxTextCtrl* text_ = nullptr;
};

}  // namespace vexa::gui

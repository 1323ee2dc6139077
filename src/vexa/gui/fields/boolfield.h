// A check box without text at its natural size. The size given to the field
// is only the area it stands in: the check box is centred in it. Every click
// reaches the edit listeners; the field is always valid.
#pragma once

#include "vexa/gui/fields/fieldctrl.h"

class wxCheckBox;

namespace vexa::gui {

class BoolField : public FieldCtrl {
public:
    BoolField(wxWindow* parent, std::shared_ptr<const persistence::Type> type);

    // True or false.
    Value getValue() const override;
    // None shows as false (a boolean column has no empty value).
    void setValue(const Value& value) override;
    // Unchecks the box.
    void clear() override;
    bool isValid() const override { return true; }

    wxCheckBox* getCheckBox() const { return check_; }

protected:
    void applyEnabled(bool enabled) override;
    wxWindow* focusTarget() override;

private:
    void centreCheckBox();

    wxCheckBox* check_ = nullptr;
};

}  // namespace vexa::gui

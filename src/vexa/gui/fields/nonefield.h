// An empty grey panel in the place of a column that cannot be shown (blob
// columns). Its value is none, setting one does nothing, and it is always
// valid and grey.
#pragma once

#include "vexa/gui/fields/fieldctrl.h"

namespace vexa::gui {

class NoneField : public FieldCtrl {
public:
    NoneField(wxWindow* parent, std::shared_ptr<const persistence::Type> type);

    Value getValue() const override { return Value(); }
    void setValue(const Value&) override {}
    void clear() override {}
    bool isValid() const override { return true; }
    void setBackgroundColour(const wxColour& colour) override;

protected:
    void applyEnabled(bool) override {}
};

}  // namespace vexa::gui

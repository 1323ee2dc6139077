// Fills record dialogs as a user does: while a RecordDialogFiller lives,
// each record dialog that shows modally and has a handler for its table is
// filled by that handler, which may also look at the dialog's fields, and
// then its Ok is pressed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/toplevel.h>

#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/fields/textbasedfield.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

class RecordDialogFiller {
public:
    using Fill = std::function<void(vexa::gui::FormView&)>;
    explicit RecordDialogFiller(std::map<std::string, Fill> fills) : fills_(std::move(fills)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        timer_.Start(50);
    }
    ~RecordDialogFiller() { timer_.Stop(); }
    // The tables of the dialogs filled, in order.
    const std::vector<std::string>& filled() const { return filled_; }

private:
    void poll() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<vexa::gui::FormViewDialog*>(window);
            if (!dialog || !dialog->IsModal() || busy_) continue;
            const std::string table = dialog->getCollection().getTable().getName();
            auto fill = fills_.find(table);
            if (fill == fills_.end()) continue;
            busy_ = true;
            fill->second(dialog->getCard());
            filled_.push_back(table);
            if (dialog->tryStore()) dialog->EndModal(wxID_OK);
            busy_ = false;
            return;
        }
    }

    std::map<std::string, Fill> fills_;
    std::vector<std::string> filled_;
    wxTimer timer_;
    bool busy_ = false;
};

// Types `text` into the text field of `column`, as the keyboard does.
inline void typeInto(vexa::gui::FormView& card, const std::string& column, const std::string& text) {
    auto* field = dynamic_cast<vexa::gui::TextBasedField*>(card.getField(column));
    if (!field) throw std::runtime_error("no text field " + column);
    field->getTextCtrl()->ChangeValue(vexa::gui::toWx(text));
}

}  // namespace tessivo::test

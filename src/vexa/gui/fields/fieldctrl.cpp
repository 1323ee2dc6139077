/*
 * Holds what field controls share: enabled state, background colour and the enter, leave and edit
 * notifications. followFocus routes a child's focus events to onGainFocus and onLoseFocus, which
 * recolour at once but notify listeners later, from the event loop.
 */
#include "vexa/gui/fields/fieldctrl.h"

#include "vexa/core/exceptionlogger.h"
#include "vexa/core/logger.h"
#include "vexa/gui/fields/fieldcolours.h"

namespace vexa::gui {

FieldCtrl::FieldCtrl(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style | wxTAB_TRAVERSAL),
      type_(std::move(type)),
      colour_(COLOR_VALID) {}

FieldCtrl::~FieldCtrl() = default;

// Calls virtual methods, so derived constructors call it last, once their controls exist.
void FieldCtrl::setEnabled(bool enabled) {
    enabled_ = enabled;
    applyEnabled(enabled);
    if (!enabled) setBackgroundColour(COLOR_DISABLED);
    else setBackgroundColour(isValid() ? COLOR_VALID : COLOR_INVALID);
}

void FieldCtrl::setBackgroundColour(const wxColour& colour) {
    colour_ = colour;
    for (wxWindow* window : coloured_) {
        window->SetBackgroundColour(colour);
        window->Refresh();
    }
}

void FieldCtrl::SetFocus() {
    wxWindow* target = focusTarget();
    // The second test prevents endless recursion when the field is its own target.
    if (target && target != this) target->SetFocus();
    else wxPanel::SetFocus();
}

void FieldCtrl::followFocus(wxWindow* control) {
    control->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // Skip lets the control handle the focus event itself as well.
        event.Skip();
        onGainFocus();
    });
    control->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        onLoseFocus();
    });
}

void FieldCtrl::onGainFocus() {
    if (!isEnabled()) return;
    setBackgroundColour(COLOR_VALID);
    CallAfter([this] {
        if (!IsBeingDeleted()) fire(enterListeners_, "enter");
    });
}

void FieldCtrl::onLoseFocus() {
    if (!isEnabled()) return;
    // Scheduled first, run after the clearing below: the listeners see the
    // field as it is left.
    CallAfter([this] {
        if (!IsBeingDeleted()) fire(leaveListeners_, "leave");
    });
    // Validity is judged before clear() replaces the rejected text.
    if (isValid()) {
        setBackgroundColour(COLOR_VALID);
        return;
    }
    setBackgroundColour(COLOR_INVALID);
    clear();
    onInvalidValue();
}

void FieldCtrl::fireEdit() { fire(editListeners_, "edit"); }

// Listener exceptions are logged and stopped here, so they do not escape into the event loop.
void FieldCtrl::fire(const ListenerList<FieldCtrl&>& listeners, const char* kind) {
    try {
        listeners.fire(*this);
    } catch (...) {
        debug(std::string("FIELD: ") + kind + " listener failed", getFormattedException());
    }
}

}  // namespace vexa::gui

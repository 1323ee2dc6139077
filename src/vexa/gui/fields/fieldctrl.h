// The protocol that the field controls of a card share. A field control
// edits one column: it converts between the column's program value and what
// the user sees through the column's type, says whether its content is
// valid, shows its state by its background colour (fieldcolours.h) and tells
// listeners when the user changes, enters or leaves it. The card's onenter
// and onleave call texts and the application's cards hang on those lists.
//
// Entering and leaving count only while the field is editable. Entering
// colours the field valid; the enter listeners run after the focus change
// has been handled. Leaving schedules the leave listeners for after the
// focus change, then colours the field by its content: invalid content is
// cleared (so the leave listeners see the empty field) and onInvalidValue
// runs. A listener that fails is logged and stops nothing.
//
// Every field is a panel holding its controls, so a card places and sizes it
// as one window. Fields live on the GUI thread and die with their card;
// their listeners die with them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>

#include "vexa/core/value.h"
#include "vexa/core/listenerlist.h"
#include "vexa/persistence/dbtypes.h"

namespace vexa::gui {

class FieldCtrl : public wxPanel {
public:
    using Listener = std::function<void(FieldCtrl&)>;

    ~FieldCtrl() override;

    // The column type used for conversion and validation.
    const std::shared_ptr<const persistence::Type>& getType() const { return type_; }

    // The column value, or none for an empty field. Content that is not
    // valid raises the type's TypeError or ValueError.
    virtual Value getValue() const = 0;
    // Shows a column value; a value the type refuses raises its error.
    virtual void setValue(const Value& value) = 0;
    virtual void clear() = 0;
    // Whether the content is an acceptable value for the column.
    virtual bool isValid() const = 0;

    // Makes the field editable or read-only, then colours it: disabled when
    // read-only, else valid or invalid by its content.
    void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    // Runs after invalid content was cleared on leaving; nothing here.
    virtual void onInvalidValue() {}

    virtual void setBackgroundColour(const wxColour& colour);
    wxColour getBackgroundColour() const { return colour_; }

    // Each add answers the Subscription that removes that listener.
    Subscription addEditListener(Listener listener) { return editListeners_.add(std::move(listener)); }
    Subscription addEnterListener(Listener listener) { return enterListeners_.add(std::move(listener)); }
    Subscription addLeaveListener(Listener listener) { return leaveListeners_.add(std::move(listener)); }

    // Moves the keyboard focus to the field's own control.
    void SetFocus() override;
    // Text-based fields forward these to their text; the others ignore them.
    virtual void SelectAll() {}
    virtual void SetInsertionPoint(long pos) {}
    virtual void SetInsertionPointEnd() {}

protected:
    // `style` is the panel's window style (its border).
    FieldCtrl(wxWindow* parent, std::shared_ptr<const persistence::Type> type, long style = 0);

    // Makes the controls editable or read-only; setEnabled colours afterwards.
    virtual void applyEnabled(bool enabled) = 0;
    // The control that takes the keyboard focus for the field.
    virtual wxWindow* focusTarget() { return this; }

    // The windows whose background shows the field's state (besides none).
    void addColouredWindow(wxWindow* window) { coloured_.push_back(window); }
    // Enters and leaves the field when `control` gains and loses the focus.
    void followFocus(wxWindow* control);
    // Tells the edit listeners of a change; a failing listener is logged.
    void fireEdit();

private:
    void onGainFocus();
    void onLoseFocus();
    void fire(const ListenerList<FieldCtrl&>& listeners, const char* kind);

    std::shared_ptr<const persistence::Type> type_;
    bool enabled_ = true;
    wxColour colour_;
    std::vector<wxWindow*> coloured_;
    ListenerList<FieldCtrl&> editListeners_;
    ListenerList<FieldCtrl&> enterListeners_;
    ListenerList<FieldCtrl&> leaveListeners_;
};

}  // namespace vexa::gui

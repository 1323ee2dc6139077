// A text with a word list that users keep themselves (userchoicelist.h),
// inside a bordered panel: while editable a drop-down combo box of the
// list's words, otherwise a borderless read-only text; setValue sets both.
//
// Typing completes: after every change the first word, in order compared
// without regard to case, that starts with the typed text takes its place,
// the completed remainder selected. Backspace inside the text first cuts it
// to what precedes the character before the caret and completes again, so
// that it undoes a completion instead of having it come back. Ctrl+T adds
// the typed word to the list and Ctrl+Delete takes a listed word out, each
// after a question. Only setValue reaches the edit listeners.
#pragma once

#include <string>

#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/userchoicelist.h"

class wxComboBox;
class wxTextCtrl;

namespace vexa::gui {

class ComboField : public FieldCtrl {
public:
    // Reads the list stored under `userChoicesName`.
    ComboField(wxWindow* parent, std::shared_ptr<const persistence::Type> type, persistence::Database& database,
               std::string userChoicesName);

    // The text as typed; the empty text when empty.
    Value getValue() const override;
    // Shows the type's text form (none: empty) in both controls and tells
    // the edit listeners.
    void setValue(const Value& value) override;
    // Empties both controls.
    void clear() override;
    // Whether the type accepts the text as a value.
    bool isValid() const override;

    // Ctrl+T: asks to add the typed word, trimmed, when it is not empty and
    // not yet in the list (compared without regard to case).
    void addTypedWord();
    // Ctrl+Delete: asks to remove the typed word when it is exactly one of
    // the list's words.
    void removeTypedWord();

    const UserChoiceList& getChoiceList() const { return choices_; }
    wxComboBox* getComboBox() const { return combo_; }
    wxTextCtrl* getText() const { return text_; }
    // The combo box's text (UTF-8).
    std::string getComboText() const;

protected:
    void applyEnabled(bool enabled) override;
    wxWindow* focusTarget() override;

private:
    void onKeyDown(wxKeyEvent& event);
    // The completion of the text as it stands.
    void complete();
    // The combo box's items from the list; its text stays.
    void showChoices();
    // Sets the combo box's text without running the completion.
    void setComboText(const std::string& text);
    // The caret in characters: the start of the selection when there is one.
    long caret() const;

    UserChoiceList choices_;
    wxComboBox* combo_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    bool completionPending_ = false;
};

}  // namespace vexa::gui

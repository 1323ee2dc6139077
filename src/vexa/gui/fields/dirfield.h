// A folder path: an open-folder button (icon "map"), a read-only grey text,
// a "..." button that chooses a directory and a red "X" button that empties
// the text. The text is never editable, so the field keeps the disabled
// colour and is never entered or left; only "..." and "X" follow setEnabled.
// Changes do not reach the edit listeners.
#pragma once

#include "vexa/gui/fields/textbasedfield.h"

class wxButton;

namespace vexa::gui {

class DirField : public TextBasedField {
public:
    DirField(wxWindow* parent, std::shared_ptr<const persistence::Type> type);

    // The text is never editable.
    bool isEnabled() const override { return false; }
    // Always the disabled colour, whatever is asked.
    void setBackgroundColour(const wxColour& colour) override;

    // The open-folder button, in every state: asks the desktop to open the
    // path; a path that cannot be written in ASCII or cannot be opened says
    // "Invalid path specified. Can't open folder.".
    void openFolder();
    // "...": the directory chooser "Choose a directory:"; the chosen path
    // goes into the text.
    void chooseFolder();
    // "X": empties the text without asking.
    void clearFolder();

    wxButton* getOpenButton() const { return openButton_; }
    wxButton* getChooseButton() const { return chooseButton_; }
    wxButton* getClearButton() const { return clearButton_; }

protected:
    void applyEnabled(bool enabled) override;

private:
    wxButton* openButton_ = nullptr;
    wxButton* chooseButton_ = nullptr;
    wxButton* clearButton_ = nullptr;
};

}  // namespace vexa::gui

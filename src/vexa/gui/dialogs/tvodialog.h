// The look shared by every message box and small prompt: a dialog assembled
// from a list of elements. Each element carries a tab index: the elements'
// windows are created in ascending tab index, which fixes the keyboard order,
// while the visual layout follows the order of the list: the icons in a row,
// followed in that row by a column of all other non-button elements; below
// them a line; below that the buttons in a centred row. Margins are 7 pixels
// and the dialog is at least 330 pixels wide.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

namespace vexa::gui {

namespace element {

// A 60 by 60 panel with the named icon at its natural size.
struct Icon {
    std::string name;
    int tabIndex = 0;
};
// A label at least 320 pixels wide; align "center" (with 50 pixels on its
// right) or "left". Shown as written: '&' is no mnemonic.
struct StaticText {
    std::string text;
    std::string align = "left";
    int tabIndex = 0;
};
// A 320-pixel text field holding `defaultValue`, with an optional label
// above it ("top") or left of it ("left"); read back by `name`.
struct TextCtrl {
    std::string name;
    std::string label;
    std::string labelPosition = "top";
    std::string defaultValue;
    bool password = false;
    int tabIndex = 0;
};
struct CheckBox {
    std::string name;
    std::string text;
    bool checked = false;
    int tabIndex = 0;
};
// A 300-pixel text field with a "...." button that opens a directory chooser.
struct SearchDirectory {
    std::string name;
    std::string defaultValue;
    int tabIndex = 0;
};
// The same with a file chooser.
struct SearchFile {
    std::string name;
    std::string defaultValue;
    int tabIndex = 0;
};
// Ends the dialog with `id`; at most one button should be the default.
struct Button {
    int id = 0;
    std::string label;
    bool isDefault = false;
    int tabIndex = 0;
};

}  // namespace element

using DialogElement = std::variant<element::Icon, element::StaticText, element::TextCtrl, element::CheckBox,
                                   element::SearchDirectory, element::SearchFile, element::Button>;

class Dialog : public wxDialog {
public:
    // Throws std::invalid_argument when two elements share a tab index.
    Dialog(wxWindow* parent, const std::vector<DialogElement>& elements, const std::string& title);

    // The text of the named TextCtrl, SearchDirectory or SearchFile element;
    // empty for an unknown name.
    std::string getValue(const std::string& name) const;
    bool isChecked(const std::string& name) const;
    // The main window of element `i` of the list (the field of a text
    // element, the panel of an icon); tests look at focus and order with it.
    wxWindow* elementWindow(std::size_t i) const { return windows_.at(i); }

private:
    Dialog(wxWindow* parent, const std::vector<DialogElement>& elements, const std::string& title,
           const std::vector<std::size_t>& order);
    wxWindow* create(const DialogElement& e, std::size_t index);
    wxWindow* createSearchField(const std::string& name, const std::string& value, bool directory, std::size_t index);

    std::vector<wxWindow*> windows_;             // by element index
    std::vector<wxWindow*> extras_;              // labels and "...." buttons, by element index
    std::map<std::string, wxTextCtrl*> texts_;
    std::map<std::string, wxCheckBox*> checks_;
    wxWindow* firstFocus_ = nullptr;
    int escapeId_ = wxID_CANCEL;
};

struct DialogOutcome {
    int button;                      // the identifier the dialog ended with
    std::unique_ptr<Dialog> dialog;  // still holding the values entered
};

// Builds the dialog, shows it modally centred on the screen and answers the
// pressed button with the dialog.
DialogOutcome tvoDialog(const std::vector<DialogElement>& elements, const std::string& title);

}  // namespace vexa::gui

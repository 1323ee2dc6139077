// Text prompts and list choices. Like the message boxes they reach the user
// through the dialog seam, so tests answer them without windows. The list
// choices between collection and selection (and listmessage) honour the
// non-interactive mode: they then show nothing and answer the mode's
// defaults. Text prompts, multiple choices, the password change and the
// folder question are always asked.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vexa/gui/dialogs/dialogseam.h"

namespace vexa::gui {

// "Please state a name" above a text field holding `defaultValue`; "&Ok"
// (default) and "&Cancel". Answers the text, or none on Cancel.
std::optional<std::string> askForString(const std::string& title, const std::string& defaultValue = "");
std::optional<std::string> askForString(wxWindow* parent, const std::string& title,
                                        const std::string& defaultValue = "");

// `label` (word-wrapped without a parent) above a text field; "&Ok" (default)
// and "&Cancel". Answers the button and the text, the text none on Cancel.
std::pair<Button, std::optional<std::string>> askstring(const std::string& label, const std::string& title,
                                                        const std::string& defaultValue = "");
std::pair<Button, std::optional<std::string>> askstring(wxWindow* parent, const std::string& label,
                                                        const std::string& title,
                                                        const std::string& defaultValue = "");

struct ListAnswer {
    Button button = Button::Ok;
    std::optional<std::string> text;  // the chosen entry; none on Cancel
    int index = -1;                   // its position; -1 when none
};

// The toolkit's single-choice dialog with `defaultIndex` preselected.
// Answers the button with the chosen entry and its index. In non-interactive
// mode shows nothing and answers (defaultResult, defaultString), with the
// index of defaultString among `choices` when it is one of them.
ListAnswer listmessage(wxWindow* parent, const std::string& msg, const std::string& title,
                       const std::vector<std::string>& choices, int defaultIndex = 0);

// The toolkit's multiple-choice dialog with `selection` preselected; the
// message gets a hint about CTRL appended. Always shown.
std::pair<Button, std::vector<int>> multilistmessage(wxWindow* parent, const std::string& msg,
                                                     const std::string& title,
                                                     const std::vector<std::string>& choices,
                                                     const std::vector<int>& selection = {0});

// "Change Password": the current password, the new one and the new one
// again. Comparing them is the caller's work.
PasswordChangeAnswer changepassworddialog(wxWindow* parent);

// "Which cards?" between "Current Collection" (0) and "Current Selection"
// (1). Answers the button and the index, -1 on Cancel. In non-interactive
// mode shows nothing and answers (defaultResult, defaultIndex).
ChoiceAnswer selectionOrCollectionDialog(wxWindow* parent);

// The same with a third choice "Current Card" (2); "Current Selection" is
// preselected when the collection has a selection, else "Current Collection".
ChoiceAnswer selectionOrCollectionOrCurrentCardDialog(wxWindow* parent, bool collectionHasSelection);

// The folder question of start-up (see BrowseFolderDialog). Answers the
// button and the folder as typed.
FolderAnswer browseFolder(wxWindow* parent, const std::string& msg, const std::string& title,
                          const std::string& folderText, const std::string& defaultValue = "");

}  // namespace vexa::gui

/*
 * Builds requests for text, list, password and folder questions, passes them to the dialog seam
 * and tidies the answers. For the text and list questions, an answer other than Ok loses its text
 * or index, so callers cannot mistake a default or preselection for a choice. listmessage and
 * whichCards first look at isInteractive() and, when it is false, answer from interactiveMode()
 * without touching the seam.
 */
#include "vexa/gui/dialogs/prompts.h"

#include <algorithm>

#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

std::optional<std::string> askForString(const std::string& title, const std::string& defaultValue) {
    return askForString(nullptr, title, defaultValue);
}

std::optional<std::string> askForString(wxWindow* parent, const std::string& title,
                                        const std::string& defaultValue) {
    TextPromptRequest r{"askForString", _I("Please state a name"), title, defaultValue, parent};
    TextAnswer a = dialogSeam().askText(r);
    // Cancelling gives no value at all, which callers can tell from an empty string confirmed with
    // Ok.
    if (a.button != Button::Ok) return std::nullopt;
    return a.text;
}

std::pair<Button, std::optional<std::string>> askstring(const std::string& label, const std::string& title,
                                                        const std::string& defaultValue) {
    return askstring(nullptr, label, title, defaultValue);
}

std::pair<Button, std::optional<std::string>> askstring(wxWindow* parent, const std::string& label,
                                                        const std::string& title,
                                                        const std::string& defaultValue) {
    // Follows the message boxes: only a label without a parent is wrapped, at wrap's default
    // width.
    TextPromptRequest r{"askstring", parent ? label : wrap(label), title, defaultValue, parent};
    TextAnswer a = dialogSeam().askText(r);
    if (a.button != Button::Ok) a.text.reset();
    return {a.button, a.text};
}

ListAnswer listmessage(wxWindow* parent, const std::string& msg, const std::string& title,
                       const std::vector<std::string>& choices, int defaultIndex) {
    if (!isInteractive()) {
        const InteractiveMode& mode = interactiveMode();
        // The default string is returned even when it is not among the choices. With choices "a"
        // and "b", a default of "b" gives index 1, while "x" gives the text "x" with index -1.
        // Among equal choices the first position counts.
        ListAnswer answer{mode.defaultResult, mode.defaultString, -1};
        if (mode.defaultString) {
            auto it = std::find(choices.begin(), choices.end(), *mode.defaultString);
            if (it != choices.end()) answer.index = static_cast<int>(it - choices.begin());
        }
        return answer;
    }
    ChoiceAnswer a = dialogSeam().chooseOne({"listmessage", msg, title, choices, defaultIndex, parent});
    ListAnswer answer{a.button, std::nullopt, -1};
    // The range check keeps the lookup in `choices` valid. Ok with an index outside the list still
    // answers Ok, but with no text and index -1, so callers need to look at the index as well as
    // the button.
    if (a.button == Button::Ok && a.index >= 0 && a.index < static_cast<int>(choices.size())) {
        answer.index = a.index;
        answer.text = choices[a.index];
    }
    return answer;
}

std::pair<Button, std::vector<int>> multilistmessage(wxWindow* parent, const std::string& msg,
                                                     const std::string& title,
                                                     const std::vector<std::string>& choices,
                                                     const std::vector<int>& selection) {
    MultiChoiceRequest r{"multilistmessage",
                         msg + _I("\n\nYou can select multiple entries by pressing CTRL while selecting"),
                         title,
                         choices,
                         selection,
                         parent};
    MultiChoiceAnswer a = dialogSeam().chooseMany(r);
    if (a.button != Button::Ok) a.indexes.clear();
    return {a.button, a.indexes};
}

PasswordChangeAnswer changepassworddialog(wxWindow* parent) { return dialogSeam().askPasswordChange({parent}); }

namespace {

// Shared by both card questions. The index in the answer is a position in `choices`, so reordering
// the entries at a call site changes what its callers receive.
ChoiceAnswer whichCards(const char* kind, wxWindow* parent, std::vector<std::string> choices, int preselected) {
    if (!isInteractive()) return {interactiveMode().defaultResult, interactiveMode().defaultIndex};
    ChoiceAnswer a =
        dialogSeam().chooseOne({kind, _I("Which cards?"), _I("Make your choice"), std::move(choices), preselected,
                                parent});
    // The seam may hand back the preselected index with Cancel; -1 keeps it from being read as a
    // choice.
    if (a.button != Button::Ok) a.index = -1;
    return a;
}

}  // namespace

ChoiceAnswer selectionOrCollectionDialog(wxWindow* parent) {
    return whichCards("selectionOrCollectionDialog", parent,
                      {_I("Current Collection"), _I("Current Selection")}, 0);
}

ChoiceAnswer selectionOrCollectionOrCurrentCardDialog(wxWindow* parent, bool collectionHasSelection) {
    return whichCards("selectionOrCollectionOrCurrentCardDialog", parent,
                      {_I("Current Collection"), _I("Current Selection"), _I("Current Card")},
                      collectionHasSelection ? 1 : 0);
}

FolderAnswer browseFolder(wxWindow* parent, const std::string& msg, const std::string& title,
                          const std::string& folderText, const std::string& defaultValue) {
    return dialogSeam().askFolder({msg, title, folderText, defaultValue, parent});
}

}  // namespace vexa::gui

// The program's dialog seam: every question asked through dialogseam.h is
// shown here as a real modal window. Message boxes and text prompts use the
// element dialog of tvodialog.h, list choices the toolkit's choice dialogs.
#include <algorithm>

#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "vexa/gui/dialogs/browsefolderdialog.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/filechooser.h"
#include "vexa/gui/dialogs/tvodialog.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// Maps the id a closed dialog returns to the seam's Button. Ids other than Ok, Yes and No count as
// Cancel, so a window closed in another way, for example with wxID_CLOSE, is answered as a
// refusal.
Button toButton(int id) {
    switch (id) {
        case wxID_OK: return Button::Ok;
        case wxID_YES: return Button::Yes;
        case wxID_NO: return Button::No;
        default: return Button::Cancel;
    }
}

// Question leaves the switch and shares the last return with values outside the enum, so the
// caller gets a usable name in every case.
const char* iconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return "error";
        case MessageIcon::Warning: return "warning";
        case MessageIcon::Question: break;
    }
    return "question";
}

// The text handed to _I includes the ampersand that marks the shortcut letter, so translations are
// looked up by "&Ok" and not by "Ok".
std::string buttonLabel(Button b, bool translate) {
    const char* label = "&Ok";
    switch (b) {
        case Button::Ok: label = "&Ok"; break;
        case Button::Cancel: label = "&Cancel"; break;
        case Button::Yes: label = "&Yes"; break;
        case Button::No: label = "&No"; break;
    }
    return translate ? _I(label) : std::string(label);
}

// Keeps the order of the texts, because the choice dialogs answer with positions that the caller
// applies to its own vector.
wxArrayString toWxArray(const std::vector<std::string>& texts) {
    wxArrayString out;
    for (const std::string& t : texts) out.Add(toWx(t));
    return out;
}

// Holds no fields, so one instance can serve all callers. The windows live on the stack of the
// method that shows them; after tvoDialog() the outcome still gives access to the closed dialog,
// which is how typed values are read.
class WindowDialogSeam : public DialogSeam, public FileChooserSeam {
public:
    // Keyboard order: the default button first, then the other buttons in
    // their row; then icon and text, or text and icon when the default
    // button is not the first of the row.
    Button showMessageBox(const MessageBoxRequest& r) override {
        std::vector<DialogElement> elements;
        // An empty button list counts as default first; testing for it here also keeps front()
        // from being called on an empty vector.
        const bool defaultFirst = r.buttons.empty() || r.buttons.front() == r.defaultButton;
        // First position after the buttons. For Yes and No with default Yes this is 3: Yes 1, No
        // 2, icon 3, text 4. With default No it is No 1, Yes 2, text 3, icon 4.
        const int afterButtons = static_cast<int>(r.buttons.size()) + 1;
        elements.push_back(element::Icon{iconName(r.icon), defaultFirst ? afterButtons : afterButtons + 1});
        elements.push_back(element::StaticText{r.message, "left", defaultFirst ? afterButtons + 1 : afterButtons});
        // Position 1 is kept for the default button, so the others count from 2. The counter moves
        // on for those others alone, which leaves no gap in their numbering.
        int tab = 2;
        for (Button b : r.buttons) {
            const bool isDefault = b == r.defaultButton;
            // The enum value doubles as the element's id, so it must equal the toolkit id that
            // toButton() recognises on the way back.
            elements.push_back(element::Button{static_cast<int>(b), buttonLabel(b, r.translateButtonLabels),
                                               isDefault, isDefault ? 1 : tab++});
        }
        return toButton(tvoDialog(elements, r.title).button);
    }

    TextAnswer askText(const TextPromptRequest& r) override {
        // The last number of an element is its keyboard position: the text field comes first so
        // that typing can start at once, and the icon last. The name "value" must match the
        // getValue() call below.
        std::vector<DialogElement> elements{
            element::Icon{"question", 4},
            element::TextCtrl{"value", r.label, "top", r.defaultValue, r.kind == "enterpassword", 1},
            element::Button{wxID_OK, _I("&Ok"), true, 2},
            element::Button{wxID_CANCEL, _I("&Cancel"), false, 3},
        };
        DialogOutcome outcome = tvoDialog(elements, r.title);
        TextAnswer answer{toButton(outcome.button), std::nullopt};
        // The text is filled in on Ok alone. After a cancel it stays nullopt, which a caller can
        // tell apart from an empty text that was confirmed.
        if (answer.button == Button::Ok) answer.text = outcome.dialog->getValue("value");
        return answer;
    }

    ChoiceAnswer chooseOne(const ChoiceRequest& r) override {
        wxSingleChoiceDialog dialog(r.parent, toWx(r.message), toWx(r.title), toWxArray(r.choices));
        // A default outside the list, such as -1 for none, is skipped and the dialog keeps its own
        // initial selection.
        if (r.defaultIndex >= 0 && r.defaultIndex < static_cast<int>(r.choices.size()))
            dialog.SetSelection(r.defaultIndex);
        // The index starts at -1 and is replaced on Ok alone, so a cancelled choice can't be
        // mistaken for the first entry.
        ChoiceAnswer answer{toButton(dialog.ShowModal()), -1};
        if (answer.button == Button::Ok) answer.index = dialog.GetSelection();
        return answer;
    }

    MultiChoiceAnswer chooseMany(const MultiChoiceRequest& r) override {
        wxMultiChoiceDialog dialog(r.parent, toWx(r.message), toWx(r.title), toWxArray(r.choices));
        wxArrayInt preselected;
        // Positions outside the list are dropped before they reach the dialog: with 3 choices, a
        // selection of 0, 2, 5 preselects 0 and 2.
        for (int i : r.selection)
            if (i >= 0 && i < static_cast<int>(r.choices.size())) preselected.Add(i);
        dialog.SetSelections(preselected);
        MultiChoiceAnswer answer{toButton(dialog.ShowModal()), {}};
        if (answer.button == Button::Ok)
            for (int i : dialog.GetSelections()) answer.indexes.push_back(i);
        return answer;
    }

    PasswordChangeAnswer askPasswordChange(const PasswordChangeRequest&) override {
        // All three fields set the flag that askText() sets for "enterpassword".
        std::vector<DialogElement> elements{
            element::TextCtrl{"current", _I("Current password"), "top", "", true, 1},
            element::TextCtrl{"new", _I("New password"), "top", "", true, 2},
            element::TextCtrl{"retyped", _I("Retype password"), "top", "", true, 3},
            element::Button{wxID_OK, _I("&Ok"), true, 4},
            element::Button{wxID_CANCEL, _I("&Cancel"), false, 5},
        };
        DialogOutcome outcome = tvoDialog(elements, _I("Change Password"));
        // Unlike askText(), this returns the typed texts whichever button was pressed, so the
        // caller has to look at the button first. The new and the retyped password are passed on
        // without being compared.
        return {toButton(outcome.button), outcome.dialog->getValue("current"), outcome.dialog->getValue("new"),
                outcome.dialog->getValue("retyped")};
    }

    FolderAnswer askFolder(const FolderRequest& r) override {
        BrowseFolderDialog dialog(r.parent, r.message, r.title, r.folderText, r.defaultValue);
        const int id = dialog.ShowModal();
        // The folder is returned after a cancel too; the button tells whether it was confirmed.
        return {id == wxID_OK ? Button::Ok : Button::Cancel, dialog.getFolder()};
    }

    DirectoryAnswer chooseDirectory(const DirectoryRequest& r) override {
        wxDirDialog dialog(r.parent, toWx(r.message), toWx(r.defaultPath), wxDD_DEFAULT_STYLE);
        if (dialog.ShowModal() != wxID_OK) return {Button::Cancel, {}};
        return {Button::Ok, fromWx(dialog.GetPath())};
    }

    OpenFilesAnswer chooseFilesToOpen(const OpenFilesRequest& r) override {
        long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        if (r.multiple) style |= wxFD_MULTIPLE;
        wxFileDialog dialog(r.parent, toWx(r.title), toWx(r.defaultDirectory), wxString(), toWx(r.wildcard), style);
        if (dialog.ShowModal() != wxID_OK) return {Button::Cancel, {}};
        wxArrayString paths;
        dialog.GetPaths(paths);
        OpenFilesAnswer answer{Button::Ok, {}};
        for (const wxString& path : paths) answer.paths.push_back(fromWx(path));
        return answer;
    }
};

}  // namespace

// The seam is built on the first call and lives until the program ends, so the reference may be
// kept.
DialogSeam& windowDialogSeam() {
    static WindowDialogSeam seam;
    return seam;
}

}  // namespace vexa::gui

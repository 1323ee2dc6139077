// The one seam through which every question and message reaches the user.
//
// Windows and start-up gates never construct message boxes or prompts
// themselves: they call the functions of messagebox.h and prompts.h, which
// describe the question as a request and hand it to the installed
// DialogSeam, one method per kind of question. The program's seam shows real
// modal dialogs; tests (and batch work) install their own seam that answers
// from a script and records what was asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vexa/gui/dialogs/button.h"

class wxWindow;

namespace vexa::gui {

enum class MessageIcon { Question, Error, Warning };

struct MessageBoxRequest {
    std::string kind;     // the function that asked: "errormessage", "questionmessage", ...
    std::string message;  // as shown, translated and wrapped
    std::string title;
    MessageIcon icon = MessageIcon::Question;
    std::vector<Button> buttons;  // in the order shown
    Button defaultButton = Button::Ok;
    // false shows the button labels in English whatever the catalogue ("message").
    bool translateButtonLabels = true;
    wxWindow* parent = nullptr;
};

// A text field under a label, with Ok and Cancel.
struct TextPromptRequest {
    std::string kind;  // "askForString", "askstring"
    std::string label;
    std::string title;
    std::string defaultValue;
    wxWindow* parent = nullptr;
};
struct TextAnswer {
    Button button = Button::Ok;
    std::optional<std::string> text;  // none unless Ok was pressed
};

// One entry of a list.
struct ChoiceRequest {
    std::string kind;  // "listmessage", "selectionOrCollectionDialog", ...
    std::string message;
    std::string title;
    std::vector<std::string> choices;
    int defaultIndex = 0;  // preselected entry
    wxWindow* parent = nullptr;
};
struct ChoiceAnswer {
    Button button = Button::Ok;
    int index = -1;  // -1 unless Ok was pressed
};

// Any number of entries of a list.
struct MultiChoiceRequest {
    std::string kind;
    std::string message;
    std::string title;
    std::vector<std::string> choices;
    std::vector<int> selection;  // preselected entries
    wxWindow* parent = nullptr;
};
struct MultiChoiceAnswer {
    Button button = Button::Ok;
    std::vector<int> indexes;
};

// The current password and a new one twice.
struct PasswordChangeRequest {
    wxWindow* parent = nullptr;
};
struct PasswordChangeAnswer {
    Button button = Button::Ok;
    std::string current;
    std::string newPassword;
    std::string retyped;
};

// A folder, with a button that opens the directory chooser.
struct FolderRequest {
    std::string message;
    std::string title;
    std::string folderText;  // the label of the folder field
    std::string defaultValue;
    wxWindow* parent = nullptr;
};
struct FolderAnswer {
    Button button = Button::Ok;
    std::string folder;  // the field's content as typed
};

// The toolkit's directory chooser, with a button that makes a new folder.
struct DirectoryRequest {
    std::string message;
    std::string defaultPath;  // where the chooser starts
    wxWindow* parent = nullptr;
};
struct DirectoryAnswer {
    Button button = Button::Ok;
    std::string path;  // the chosen directory; empty unless Ok was pressed
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Each shows its dialog modally and answers what the user chose.
    virtual Button showMessageBox(const MessageBoxRequest& request) = 0;
    virtual TextAnswer askText(const TextPromptRequest& request) = 0;
    virtual ChoiceAnswer chooseOne(const ChoiceRequest& request) = 0;
    virtual MultiChoiceAnswer chooseMany(const MultiChoiceRequest& request) = 0;
    virtual PasswordChangeAnswer askPasswordChange(const PasswordChangeRequest& request) = 0;
    virtual FolderAnswer askFolder(const FolderRequest& request) = 0;
    // A seam that shows no directory chooser answers Cancel.
    virtual DirectoryAnswer chooseDirectory(const DirectoryRequest& request) { return {Button::Cancel, {}}; }
};

// The seam in force. Without one installed, real dialogs are shown.
DialogSeam& dialogSeam();
// The seam that shows real dialogs.
DialogSeam& windowDialogSeam();

// Installs a seam for the lifetime of this object and restores the previous
// one afterwards (tests, batch work).
class ScopedDialogSeam {
public:
    explicit ScopedDialogSeam(DialogSeam& seam);
    ~ScopedDialogSeam();
    ScopedDialogSeam(const ScopedDialogSeam&) = delete;
    ScopedDialogSeam& operator=(const ScopedDialogSeam&) = delete;

private:
    DialogSeam* previous_;
};

// A seam for tests: answers each question with the next scripted answer of
// its kind, or, when that script is used up, as if the user pressed the
// default button without changing anything (the default button of a box; Ok
// with the default text, the preselected entries, empty passwords or the
// preset folder). Records every question in the order asked.
class ScriptedDialogSeam : public DialogSeam {
public:
    ScriptedDialogSeam() = default;
    explicit ScriptedDialogSeam(std::vector<Button> answers) : answers_(std::move(answers)) {}

    Button showMessageBox(const MessageBoxRequest& request) override;
    TextAnswer askText(const TextPromptRequest& request) override;
    ChoiceAnswer chooseOne(const ChoiceRequest& request) override;
    MultiChoiceAnswer chooseMany(const MultiChoiceRequest& request) override;
    PasswordChangeAnswer askPasswordChange(const PasswordChangeRequest& request) override;
    FolderAnswer askFolder(const FolderRequest& request) override;
    DirectoryAnswer chooseDirectory(const DirectoryRequest& request) override;

    void answerNext(Button b) { answers_.push_back(b); }
    void answerText(TextAnswer a) { textAnswers_.push_back(std::move(a)); }
    void answerChoice(ChoiceAnswer a) { choiceAnswers_.push_back(a); }
    void answerChoices(MultiChoiceAnswer a) { multiAnswers_.push_back(std::move(a)); }
    void answerPasswordChange(PasswordChangeAnswer a) { passwordAnswers_.push_back(std::move(a)); }
    void answerFolder(FolderAnswer a) { folderAnswers_.push_back(std::move(a)); }
    void answerDirectory(DirectoryAnswer a) { directoryAnswers_.push_back(std::move(a)); }

    // The message boxes shown.
    const std::vector<MessageBoxRequest>& asked() const { return asked_; }
    const std::vector<TextPromptRequest>& textPrompts() const { return textPrompts_; }
    const std::vector<ChoiceRequest>& choicePrompts() const { return choicePrompts_; }
    const std::vector<MultiChoiceRequest>& multiChoicePrompts() const { return multiChoicePrompts_; }
    std::size_t passwordPrompts() const { return passwordPrompts_; }
    const std::vector<FolderRequest>& folderPrompts() const { return folderPrompts_; }
    const std::vector<DirectoryRequest>& directoryPrompts() const { return directoryPrompts_; }
    // The kind of every question ("errormessage", "askstring", "changepassworddialog",
    // "BrowseFolderDialog", "DirDialog", ...), in the order asked.
    const std::vector<std::string>& kindsAsked() const { return kinds_; }

private:
    template <class T>
    static std::optional<T> take(std::vector<T>& script, std::size_t& next) {
        if (next < script.size()) return script[next++];
        return std::nullopt;
    }

    std::vector<Button> answers_;
    std::size_t next_ = 0;
    std::vector<TextAnswer> textAnswers_;
    std::size_t nextText_ = 0;
    std::vector<ChoiceAnswer> choiceAnswers_;
    std::size_t nextChoice_ = 0;
    std::vector<MultiChoiceAnswer> multiAnswers_;
    std::size_t nextMulti_ = 0;
    std::vector<PasswordChangeAnswer> passwordAnswers_;
    std::size_t nextPassword_ = 0;
    std::vector<FolderAnswer> folderAnswers_;
    std::size_t nextFolder_ = 0;
    std::vector<DirectoryAnswer> directoryAnswers_;
    std::size_t nextDirectory_ = 0;

    std::vector<MessageBoxRequest> asked_;
    std::vector<TextPromptRequest> textPrompts_;
    std::vector<ChoiceRequest> choicePrompts_;
    std::vector<MultiChoiceRequest> multiChoicePrompts_;
    std::size_t passwordPrompts_ = 0;
    std::vector<FolderRequest> folderPrompts_;
    std::vector<DirectoryRequest> directoryPrompts_;
    std::vector<std::string> kinds_;
};

}  // namespace vexa::gui

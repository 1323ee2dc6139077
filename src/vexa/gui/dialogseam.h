// The one seam through which every question and message reaches the user.
//
// Windows and start-up gates never construct message boxes themselves: they
// call the functions of messagebox.h, which describe the box as a
// MessageBoxRequest and hand it to the installed DialogSeam. The program's
// seam shows real modal boxes; tests (and batch work) install their own seam
// that answers from a script and records what was asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace vexa::gui {

// Button identifiers; their values equal the toolkit's wxID_OK, wxID_CANCEL,
// wxID_YES and wxID_NO so they pass through windows unchanged.
enum class Button : int { Ok = 5100, Cancel = 5101, Yes = 5103, No = 5104 };

enum class MessageIcon { Question, Error, Warning };

struct MessageBoxRequest {
    std::string kind;     // the function that asked: "errormessage", "questionmessage", ...
    std::string message;  // as shown, translated and wrapped
    std::string title;
    MessageIcon icon = MessageIcon::Question;
    std::vector<Button> buttons;  // in the order shown
    Button defaultButton = Button::Ok;
    wxWindow* parent = nullptr;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Shows the box modally and answers the pressed button.
    virtual Button showMessageBox(const MessageBoxRequest& request) = 0;
};

// The seam in force. Without one installed, real boxes are shown.
DialogSeam& dialogSeam();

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

// A seam for tests: answers each box with the next scripted button (or the
// box's default when the script is used up) and records every request.
class ScriptedDialogSeam : public DialogSeam {
public:
    ScriptedDialogSeam() = default;
    explicit ScriptedDialogSeam(std::vector<Button> answers) : answers_(std::move(answers)) {}
    Button showMessageBox(const MessageBoxRequest& request) override;
    void answerNext(Button b) { answers_.push_back(b); }
    const std::vector<MessageBoxRequest>& asked() const { return asked_; }

private:
    std::vector<Button> answers_;
    std::size_t next_ = 0;
    std::vector<MessageBoxRequest> asked_;
};

}  // namespace vexa::gui

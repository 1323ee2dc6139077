/*
 * Turns a message, a title and a fixed set of buttons into one MessageBoxRequest, hands it to the
 * dialog seam and returns the seam's answer unchanged. The functions with the parent last choose
 * the icon, the buttons and the default; those with the parent first only reorder their arguments
 * and forward. Plain yes/no questions pass through yesNo, and every request is filled in ask,
 * which also decides on wrapping.
 */
#include "vexa/gui/dialogs/messagebox.h"

#include <vector>

#include "vexa/languages/languages.h"

namespace vexa::gui {

// Each blank is either kept or replaced by a line break, so the result is as long as the text, and
// a word longer than `width` is never cut. The blank itself is not counted: with width 8, a line
// of 3 and a word of 4 are joined into exactly 8 characters (3 + 4 < 8), while 4 and 4 are parted.
std::string wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = text.find(' ', start);
        // For the last word `blank` is npos, so the count is huge and substr stops at the end of
        // the text. Empty text still yields one empty word, which words.front() below relies on.
        words.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    std::string out = words.front();
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::size_t lastBreak = out.rfind('\n');
        std::size_t lineLength = lastBreak == std::string::npos ? out.size() : out.size() - lastBreak - 1;
        // Words are split at blanks only, so one may hold line breaks; just the part before its
        // first break lands on the current line.
        std::size_t wordHead = word.find('\n');
        if (wordHead == std::string::npos) wordHead = word.size();
        out += (lineLength + wordHead >= width) ? '\n' : ' ';
        out += word;
    }
    return out;
}

namespace {

Button ask(const char* kind, std::string text, const std::string& title, MessageIcon icon,
           std::vector<Button> buttons, Button defaultButton, wxWindow* parent, bool translateLabels = true) {
    MessageBoxRequest r;
    r.kind = kind;
    r.message = parent ? std::move(text) : wrap(text);
    r.title = title;
    r.icon = icon;
    r.buttons = std::move(buttons);
    r.defaultButton = defaultButton;
    r.translateButtonLabels = translateLabels;
    r.parent = parent;
    return dialogSeam().showMessageBox(r);
}

Button yesNo(const char* kind, const std::string& m, const std::string& t, MessageIcon icon, bool defaultYes,
             wxWindow* parent) {
    return ask(kind, m, t, icon, {Button::Yes, Button::No}, defaultYes ? Button::Yes : Button::No, parent);
}

}  // namespace

Button message(const std::string& m, const std::string& t, wxWindow* parent) {
    return ask("message", m, t, MessageIcon::Question, {Button::Ok, Button::Cancel}, Button::Ok, parent, false);
}
Button errormessage(const std::string& m, const std::string& t, wxWindow* parent) {
    // Translated before ask sees it, so any wrapping measures the translated text.
    return ask("errormessage", _I(m), t, MessageIcon::Error, {Button::Ok}, Button::Ok, parent);
}
Button infomessage(const std::string& m, const std::string& t, wxWindow* parent) {
    return ask("infomessage", m, t, MessageIcon::Question, {Button::Ok}, Button::Ok, parent);
}
Button exclamationmessage(const std::string& m, const std::string& t, wxWindow* parent) {
    return ask("exclamationmessage", m, t, MessageIcon::Warning, {Button::Ok}, Button::Ok, parent);
}
Button questionmessage(const std::string& m, const std::string& t, bool defaultYes, wxWindow* parent) {
    return yesNo("questionmessage", m, t, MessageIcon::Question, defaultYes, parent);
}
Button questionmessageExclamation(const std::string& m, const std::string& t, bool defaultYes, wxWindow* parent) {
    return yesNo("questionmessageExclamation", m, t, MessageIcon::Warning, defaultYes, parent);
}
Button questionmessageError(const std::string& m, const std::string& t, bool defaultYes, wxWindow* parent) {
    return yesNo("questionmessageError", m, t, MessageIcon::Error, defaultYes, parent);
}
Button questionmessageWithCancel(const std::string& m, const std::string& t, bool defaultYes, wxWindow* parent) {
    // Does not use yesNo, because the cautious default here is Cancel, not No.
    return ask("questionmessageWithCancel", m, t, MessageIcon::Question, {Button::Yes, Button::No, Button::Cancel},
               defaultYes ? Button::Yes : Button::Cancel, parent);
}

// The position of the parent selects the overload, so this and the forwarders below reach the
// parent-last form and do not call themselves.
Button message(wxWindow* parent, const std::string& m, const std::string& t) { return message(m, t, parent); }
Button errormessage(wxWindow* parent, const std::string& m, const std::string& t) {
    return errormessage(m, t, parent);
}
Button infomessage(wxWindow* parent, const std::string& m, const std::string& t) {
    return infomessage(m, t, parent);
}
Button exclamationmessage(wxWindow* parent, const std::string& m, const std::string& t) {
    return exclamationmessage(m, t, parent);
}
Button questionmessage(wxWindow* parent, const std::string& m, const std::string& t, bool defaultYes) {
    return questionmessage(m, t, defaultYes, parent);
}
Button questionmessageExclamation(wxWindow* parent, const std::string& m, const std::string& t, bool defaultYes) {
    return questionmessageExclamation(m, t, defaultYes, parent);
}
Button questionmessageError(wxWindow* parent, const std::string& m, const std::string& t, bool defaultYes) {
    return questionmessageError(m, t, defaultYes, parent);
}
Button questionmessageWithCancel(wxWindow* parent, const std::string& m, const std::string& t, bool defaultYes) {
    return questionmessageWithCancel(m, t, defaultYes, parent);
}

}  // namespace vexa::gui

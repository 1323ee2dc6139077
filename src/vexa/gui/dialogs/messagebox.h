// Message and question boxes. Each is modal, centred on the screen, and
// answers the pressed button. Each function takes either (message, title,
// ...) or (parent, message, title, ...); the older form with the parent last
// is kept for existing callers. Without a parent the message is word-wrapped
// at 80 columns; with a parent it is shown as given (the parent itself plays
// no part in placing the box). Boxes are not silenced by the non-interactive
// mode: callers that must stay silent check isInteractive() first.
#pragma once

#include <string>

#include "vexa/gui/dialogs/dialogseam.h"

namespace vexa::gui {

// Wraps at single blanks: a word goes on a new line when the text after the
// last line break plus the word (up to its first line break) would reach
// `width` characters. Existing line breaks stay.
std::string wrap(const std::string& text, std::size_t width = 80);

// "question" icon; "&Ok" (default) and "&Cancel", both in English whatever
// the catalogue. Answers Ok or Cancel.
Button message(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button message(wxWindow* parent, const std::string& message, const std::string& title);

// "error" icon; the message is passed through _I; "&Ok". Answers Ok.
Button errormessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button errormessage(wxWindow* parent, const std::string& message, const std::string& title);

// "question" icon; "&Ok". Answers Ok.
Button infomessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button infomessage(wxWindow* parent, const std::string& message, const std::string& title);

// "warning" icon; "&Ok". Answers Ok.
Button exclamationmessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button exclamationmessage(wxWindow* parent, const std::string& message, const std::string& title);

// "question" icon; "&Yes" and "&No", the default Yes or, when `defaultYes`
// is false, No. Answers Yes or No.
Button questionmessage(const std::string& message, const std::string& title, bool defaultYes = true,
                       wxWindow* parent = nullptr);
Button questionmessage(wxWindow* parent, const std::string& message, const std::string& title,
                       bool defaultYes = true);

// As questionmessage with the "warning" icon.
Button questionmessageExclamation(const std::string& message, const std::string& title,
                                  bool defaultYes = true, wxWindow* parent = nullptr);
Button questionmessageExclamation(wxWindow* parent, const std::string& message, const std::string& title,
                                  bool defaultYes = true);

// As questionmessage with the "error" icon.
Button questionmessageError(const std::string& message, const std::string& title, bool defaultYes = true,
                            wxWindow* parent = nullptr);
Button questionmessageError(wxWindow* parent, const std::string& message, const std::string& title,
                            bool defaultYes = true);

// "question" icon; "&Yes", "&No" and "&Cancel", the default Yes or, when
// `defaultYes` is false, Cancel. Answers Yes, No or Cancel.
Button questionmessageWithCancel(const std::string& message, const std::string& title,
                                 bool defaultYes = true, wxWindow* parent = nullptr);
Button questionmessageWithCancel(wxWindow* parent, const std::string& message, const std::string& title,
                                 bool defaultYes = true);

}  // namespace vexa::gui

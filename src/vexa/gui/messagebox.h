// Message and question boxes. Each is modal, centred on the screen, and
// answers the pressed button. Without a parent the message is word-wrapped at
// 80 columns; with a parent it is shown as given.
#pragma once

#include <string>

#include "vexa/gui/dialogseam.h"

namespace vexa::gui {

// Wraps at single blanks: a word goes on a new line when the current line
// plus the word would reach `width` characters. Existing line breaks stay.
std::string wrap(const std::string& text, std::size_t width = 80);

Button message(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
// The message is passed through _I.
Button errormessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button infomessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button exclamationmessage(const std::string& message, const std::string& title, wxWindow* parent = nullptr);
Button questionmessage(const std::string& message, const std::string& title, bool defaultYes = true,
                       wxWindow* parent = nullptr);
Button questionmessageExclamation(const std::string& message, const std::string& title,
                                  bool defaultYes = true, wxWindow* parent = nullptr);
Button questionmessageError(const std::string& message, const std::string& title, bool defaultYes = true,
                            wxWindow* parent = nullptr);
Button questionmessageWithCancel(const std::string& message, const std::string& title,
                                 bool defaultYes = true, wxWindow* parent = nullptr);

}  // namespace vexa::gui

// "Help on Buttons": for each button of a window its icon beside a comment.
// Rows are placed at fixed positions: a row is 12.5 pixels high per line,
// with one line per 50 characters of its comment (at least three lines).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>

namespace vexa::gui {

// The number of lines a comment's row is given: its length in characters
// divided by 50 (whole number) plus one, but at least 3.
int helpRowLines(const std::string& comment);

class HelpDialog : public wxDialog {
public:
    // `helpList` holds pairs of icon name and English comment; the title and
    // the comments are translated. The dialog has no parent.
    HelpDialog(const std::string& title, const std::vector<std::pair<std::string, std::string>>& helpList);
};

}  // namespace vexa::gui

// Opening the help file from a window's Help entry or button.
#pragma once

#include <string>

namespace vexa::gui {

// Opens the help file of the active catalogue (helpFilePath() of
// vexa/core/help.h) with the desktop. When that fails (also when the file is
// missing) it logs so and shows the error message "Can't open helpfile"
// through the dialog seam. The topic is not used.
void vexaHelp(const std::string& topic = {});

}  // namespace vexa::gui

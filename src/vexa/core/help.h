// Opening the help file.
#pragma once

#include <string>

namespace vexa {

// Opens "help.chm" in the help directory of the active catalogue with the
// desktop. When that fails (also when the file is missing) it logs so and
// shows the error message "Can't open helpfile". The topic is not used.
void vexaHelp(const std::string& topic = {});

}  // namespace vexa

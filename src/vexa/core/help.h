// Where the help file lies. Opening it, with a message when that fails, is
// the windows' part: vexaHelp() beside the dialogs (helpfile.h).
#pragma once

#include <filesystem>
#include <optional>

namespace vexa {

// "help.chm" in the help directory of the active catalogue, as an absolute,
// normalised path; none when the path cannot be made absolute. The file
// need not exist.
std::optional<std::filesystem::path> helpFilePath();

}  // namespace vexa

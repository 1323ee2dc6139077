// The file version of an executable, read from its version resource without
// running or loading it.
#pragma once

#include <filesystem>
#include <string>

namespace vexa {

// The file version text ("3.0.2620") of the first version resource in the
// file at `path`: the digits and dots that follow its "FileVersion" entry.
// Empty when the file is missing or unreadable or holds no version resource.
std::string getFileVersion(const std::filesystem::path& path);

}  // namespace vexa

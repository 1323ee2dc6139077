// Replacing a file's contents so that a failure never leaves it half
// written: the new contents go to a temporary file beside it, which is then
// renamed over the old one.
#pragma once

#include <filesystem>
#include <string_view>

namespace vexa {

// Replaces the file at `path` by `content` (created when missing; its
// permissions are kept). Throws std::system_error on failure; the file is then
// as it was.
void replaceFileContents(const std::filesystem::path& path, std::string_view content);

}  // namespace vexa

/*
 * Builds the help file's path; the error_code form of absolute lets failure become nullopt, and
 * normalising works on the text alone.
 */
#include "vexa/core/help.h"

#include "vexa/languages/languagechoice.h"

namespace vexa {

std::optional<std::filesystem::path> helpFilePath() {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(helpPath()) / "help.chm", ec);
    if (ec) return std::nullopt;
    return file.lexically_normal();
}

}  // namespace vexa

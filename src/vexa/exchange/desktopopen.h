// Opening a file or address with the desktop's own handler (xdg-open): the
// spreadsheet and word processor that the user has chosen for the type.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace vexa::exchange {

// Hands `target` (a file path or an address) to the desktop's handler
// without a shell and without waiting for it; answers false when the
// handler cannot be started.
bool openWithDesktop(const std::string& target);

// What the exchange functions call to show a result to the user; the
// program passes openWithDesktop, tests pass their own.
using DocumentOpener = std::function<bool(const std::filesystem::path&)>;
DocumentOpener desktopOpener();

// A file name in the system's temporary folder that no file has yet:
// `stem`, a unique number and `extension` (".xlsx").
std::filesystem::path uniqueTemporaryFile(const std::string& stem, const std::string& extension);

}  // namespace vexa::exchange

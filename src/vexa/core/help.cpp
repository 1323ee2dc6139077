#include "vexa/core/help.h"

#include <filesystem>

#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languagechoice.h"
#include "vexa/languages/languages.h"

namespace vexa {

void vexaHelp(const std::string& /*topic*/) {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(helpPath()) / "help.chm", ec);
    if (!ec && openWithDesktop(file.lexically_normal().string())) return;
    debug("vexaHelp(): Can't open helpfile, showing error..");
    gui::errormessage("Can't open helpfile", _I("Error"));
}

}  // namespace vexa

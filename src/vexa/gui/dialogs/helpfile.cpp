/*
 * Tests for a path before using it, so having no help file and a failed launch end in the same log
 * line and error box.
 */
#include "vexa/gui/dialogs/helpfile.h"

#include "vexa/core/help.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

void vexaHelp(const std::string& /*topic*/) {
    const std::optional<std::filesystem::path> file = helpFilePath();
    if (file && openWithDesktop(file->string())) return;
    debug("vexaHelp(): Can't open helpfile, showing error..");
    errormessage("Can't open helpfile", _I("Error"));
}

}  // namespace vexa::gui

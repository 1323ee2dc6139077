// configuration.xml: the main window's state. The cards go to table views,
// which need windows and a database; no view is found here, so the cards are
// only walked. Only DescriptionError may come out.
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/shell/mainwindowfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzsupport::writeScratchFile("configuration.xml", fuzzsupport::asText(data, size));
    try {
        (void)vexa::gui::readConfigurationFile(path, [](const std::string&) { return nullptr; });
    } catch (const vexa::DescriptionError&) {
    }
    return 0;
}

// settings-data.xml: reading a setting, and changing one, which rewrites the
// file; afterwards the file must still read and hold the new value.
#include <cstdlib>

#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzsupport::writeScratchFile("settings-data.xml", fuzzsupport::asText(data, size));
    try {
        (void)vexa::getSetting(path, "dbserver");
        (void)vexa::getSetting(path, "");
    } catch (const vexa::IOError&) {
        return 0;  // the clear message: the file cannot be read
    }
    if (!vexa::updateSettingsFile(path, "fuzzsetting", "a \"value\" & <more>")) std::abort();
    // A file that read before the change reads after it, with the value set.
    if (vexa::getSetting(path, "fuzzsetting") != "a \"value\" & <more>") std::abort();
    return 0;
}

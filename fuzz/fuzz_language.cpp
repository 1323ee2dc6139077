// The language file "lang": any content names a catalogue or none.
#include "fuzzsupport.h"
#include "vexa/languages/languagechoice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzsupport::writeScratchFile("lang", fuzzsupport::asText(data, size));
    (void)vexa::readLanguageFile(path);
    (void)vexa::chooseLanguage(path, "nl_NL.UTF-8");
    return 0;
}

// Selection files (".sel"): the input is tried as the file itself (a zlib
// stream) and as the text inside it. What reads must write back the same.
#include <cstdlib>

#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/model/selectionfile.h"

namespace {

void checkRoundTrip(const vexa::model::SelectionFileContent& content) {
    const std::string text = vexa::model::formatSelectionText(content.tableName, content.ids);
    if (vexa::model::parseSelectionText(text) != content) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::asText(data, size);
    try {
        checkRoundTrip(vexa::model::parseSelectionText(input));
    } catch (const vexa::IOError&) {
    }
    const auto path = fuzzsupport::writeScratchFile("fuzz.sel", input);
    try {
        checkRoundTrip(vexa::model::readSelectionFile(path));
    } catch (const vexa::IOError&) {
    }
    return 0;
}

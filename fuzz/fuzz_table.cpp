// xml/table-*.xml: a table's view description read from its file. Only
// DescriptionError may come out.
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/tableview/viewdescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::scratch();
    const auto path = vexa::getXmlfilePath("table-fuzz.xml");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        (void)vexa::gui::readViewDescriptionFile("fuzz");
    } catch (const vexa::DescriptionError&) {
    }
    return 0;
}

// xml/table-*.xml: the card description, the view description's fourth
// child, read into its plain form as the card builder reads it before it
// makes any window. Only DescriptionError may come out.
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/cards/carddescription.h"
#include "vexa/gui/tableview/viewdescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::scratch();
    const auto path = vexa::getXmlfilePath("table-fuzz.xml");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const vexa::gui::ViewDescription view = vexa::gui::readViewDescriptionFile("fuzz");
        (void)vexa::gui::readCardDescription(view.card, "Fuzz");
    } catch (const vexa::DescriptionError&) {
    }
    return 0;
}

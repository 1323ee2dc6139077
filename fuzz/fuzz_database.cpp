// xml/database.xml: the schema description as the start-up reads it (the
// first element under the root), up to the point where the database would
// be touched. Only DescriptionError may come out.
#include <pugixml.hpp>

#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/persistence/schemadescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;
    pugi::xml_node root = document.document_element();
    pugi::xml_node database = root.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    try {
        (void)vexa::persistence::readSchemaDescription(database);
    } catch (const vexa::DescriptionError&) {
    }
    for (pugi::xml_node table : database.children()) {
        try {
            (void)vexa::persistence::readTableDescription(table);
        } catch (const vexa::DescriptionError&) {
        }
    }
    return 0;
}

// collection.xml: the saved collections. Reading an entry whole checks it
// against its table, which needs the database; this target reads the file
// as the main window does up to there (the cards, each card's collections)
// and the parts of an entry that need no table: the selection text and the
// sort direction. Only DescriptionError and ValueError may come out.
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/shell/mainwindowfiles.h"
#include "vexa/model/collectionxml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzsupport::writeScratchFile("collection.xml", fuzzsupport::asText(data, size));
    pugi::xml_document document;
    pugi::xml_node cards;
    try {
        cards = vexa::gui::loadCollectionFile(path, document);
    } catch (const vexa::DescriptionError&) {
        return 0;
    }
    for (pugi::xml_node card : cards.children("card")) {
        const std::vector<pugi::xml_node> children = vexa::model::childElements(card);
        if (children.empty()) continue;
        for (pugi::xml_node entry : children.front().children("collection")) {
            try {
                (void)vexa::model::selectionFromText(entry.child("selection").text().as_string());
            } catch (const vexa::ValueError&) {
            }
            try {
                (void)vexa::model::boolFromText(entry.child("sort").attribute("ascending").as_string(), "ascending");
            } catch (const vexa::ValueError&) {
            }
        }
    }
    return 0;
}

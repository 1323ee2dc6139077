// collection.xml read whole: each card of a table is read by a fresh model
// of that table as the main window does at start (Model::setCollection:
// the sorts, selections and conditions checked against the table's columns,
// the "default" entry applied to the shown collection), then every saved
// collection is opened as the table view opens it, and the model's part of
// the file is written and read back by another fresh model, which must
// write the same. The database is the fuzz database (fuzzdatabase.h); no
// input may change a record of it.
//
// Allowed: setCollection answers its problems and throws nothing; opening a
// saved collection may refuse with ValueError; writing may refuse with
// ValueError. Anything else ends the run.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fuzzdatabase.h"
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/shell/mainwindowfiles.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

std::string text(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The model's part of the file, or "" when it cannot be written.
std::string written(const vexa::model::Model& model, pugi::xml_node card) {
    pugi::xml_document document;
    pugi::xml_node copy = document.append_child("card");
    copy.append_attribute("name") = card.attribute("name").value();
    try {
        model.createCollection(copy);
    } catch (const vexa::ValueError&) {
        return {};
    }
    return text(document);
}

void readCard(vexa::persistence::Table& table, pugi::xml_node card) {
    std::string first;
    {
        vexa::model::Model model(table);
        (void)model.setCollection(card);
        for (const std::string& name : model.getInactiveCollectionNames()) {
            try {
                (void)model.openSavedCollection(name);
            } catch (const vexa::ValueError&) {
            }
        }
        first = written(model, card);
    }
    if (first.empty()) return;
    pugi::xml_document again;
    if (!again.load_string(first.c_str())) finding("the written part cannot be parsed: " + first);
    vexa::model::Model model(table);
    (void)model.setCollection(again.first_child());
    const std::string second = written(model, again.first_child());
    if (second != first) finding("written again differently:\n" + first + "\n" + second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::database();
    return 0;
}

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
        // The main window finds the view by the table's exact name.
        vexa::persistence::Table* table = fuzzsupport::findTable(card.attribute("name").value());
        if (!table || table->getName() != card.attribute("name").value()) continue;
        readCard(*table, card);
        if (!fuzzsupport::unchanged(table->getName())) finding("reading changed table " + table->getName());
    }
    return 0;
}

// The description file of a table's view, "table-<name>.xml" (the table
// name in lower case; matched without regard to case). Its root names the
// card class and the e-mail column; its four children, taken by position,
// are the exports, the actions, the search templates and the card
// description. Reading checks everything the table view relies on and
// reports a DescriptionError naming the file and the element.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "vexa/gui/tableview/calltext.h"

namespace vexa::gui {

struct ViewAction {
    std::string name;  // the menu text, translated when shown
    CallText call;
};

struct ViewExport {
    std::string name;
    std::vector<std::string> columns;  // each once, in file order
};

struct ViewDescription {
    std::string source;  // the file, for messages
    std::string formViewClass;
    bool emailEnabled = false;
    std::string emailField;
    std::vector<ViewExport> exports;
    std::vector<ViewAction> actions;
    pugi::xml_node templates;  // the third child
    pugi::xml_node card;       // the fourth child
    std::shared_ptr<pugi::xml_document> document;  // holds the nodes

    // The export named "_default", or nullptr.
    const ViewExport* defaultExport() const;
};

// The file of `tableName` in the program's xml directory.
std::filesystem::path viewDescriptionPath(const std::string& tableName);

// Reads the description from a document (its root element).
ViewDescription readViewDescription(std::shared_ptr<pugi::xml_document> document, const std::string& source);
// Reads the file of `tableName`. DescriptionError when it is missing or
// cannot be read.
ViewDescription readViewDescriptionFile(const std::string& tableName);

}  // namespace vexa::gui

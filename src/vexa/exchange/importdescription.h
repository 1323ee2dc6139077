// The description of an import, read from "import-view.xml": which tables
// take part, which of their fields are required, which tables each links
// to, and the description of the import dialog's windows.
//
// The root element has two children, read by position: the required
// description (one element per table, with the attribute `name`, holding
// three children by position: the requirements, the pair of parents, the
// single parents) and the dialog description.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace vexa::exchange {

// One field that must be connected, or a group of which at least one must.
struct ImportRequirement {
    std::vector<std::string> fields;
    bool isGroup() const { return fields.size() > 1; }
};

struct ImportTableDescription {
    std::string table;
    std::vector<ImportRequirement> requirements;
    // Each entry a pair of tables (both must be imported; the record links
    // to both) or one table; the pair, when there is one, comes first.
    std::vector<std::vector<std::string>> parents;
    bool hasPair() const { return !parents.empty() && parents.front().size() == 2; }
};

struct ImportDescription {
    std::vector<ImportTableDescription> tables;
    std::shared_ptr<pugi::xml_document> document;
    pugi::xml_node dialog;  // the dialog description

    const ImportTableDescription* find(const std::string& table) const;
};

// Reads a description; DescriptionError when it is not of this form.
ImportDescription parseImportDescription(const std::string& xml);
ImportDescription readImportDescription(const std::filesystem::path& path);

// The requirements as a list, as the check's message names them:
// "['achternaam', ['voornaam', 'voorletters']]".
std::string requirementsText(const std::vector<ImportRequirement>& requirements);

}  // namespace vexa::exchange

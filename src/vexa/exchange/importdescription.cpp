/*
 * Turns the XML text of an import description into table records and keeps the parsed document for
 * the dialog part. readImportDescription loads the file and hands its text to
 * parseImportDescription, which walks the elements by position and throws DescriptionError at the
 * first thing out of place, so a caller gets a whole description or none. The dialog node points
 * into the document that the same description holds.
 */
#include "vexa/exchange/importdescription.h"

#include <fstream>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

namespace {

// Text nodes are passed over: the parse below keeps the white space between elements as nodes,
// which would shift the positions.
std::vector<pugi::xml_node> elements(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

std::string nameOf(pugi::xml_node element) {
    const std::string name = element.attribute("name").as_string();
    if (name.empty()) throw DescriptionError(format(_I("import-view.xml: the element %s has no name"), element.name()));
    return name;
}

}  // namespace

// The pointer goes into `tables`, so it holds only while that vector is neither changed nor
// destroyed; null means no such table.
const ImportTableDescription* ImportDescription::find(const std::string& table) const {
    for (const auto& t : tables)
        if (t.table == table) return &t;
    return nullptr;
}

ImportDescription parseImportDescription(const std::string& xml) {
    ImportDescription description;
    description.document = std::make_shared<pugi::xml_document>();
    // White space is kept: an empty pair element must hold no nodes at all.
    const pugi::xml_parse_result parsed =
        description.document->load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) throw DescriptionError(format(_I("import-view.xml cannot be read: %s"), parsed.description()));
    const std::vector<pugi::xml_node> parts = elements(description.document->document_element());
    if (parts.size() < 2) throw DescriptionError(_I("import-view.xml needs the required description and the dialog description"));
    for (pugi::xml_node tableElement : elements(parts[0])) {
        ImportTableDescription table;
        table.table = nameOf(tableElement);
        const std::vector<pugi::xml_node> sections = elements(tableElement);
        if (sections.size() != 3)
            throw DescriptionError(format(_I("import-view.xml: table %s needs requirements, pair and parents"), table.table));
        for (pugi::xml_node requirement : elements(sections[0])) {
            ImportRequirement r;
            for (pugi::xml_node field : elements(requirement)) r.fields.push_back(nameOf(field));
            // An element without fields is dropped: kept, it would be a requirement that no row
            // could meet.
            if (!r.fields.empty()) table.requirements.push_back(std::move(r));
        }
        const std::vector<pugi::xml_node> pair = elements(sections[1]);
        // An empty element means no pair; one holding just a space has a text node, so it goes on
        // to the size test and throws.
        if (!pair.empty() || sections[1].first_child()) {
            if (pair.size() != 2)
                throw DescriptionError(format(_I("import-view.xml: the pair of %s must be empty or name two tables"), table.table));
            // Added before the single parents, since hasPair looks at the first entry alone.
            table.parents.push_back({nameOf(pair[0]), nameOf(pair[1])});
        }
        for (pugi::xml_node parent : elements(sections[2])) table.parents.push_back({nameOf(parent)});
        description.tables.push_back(std::move(table));
    }
    // The node is a handle into `document` and must not outlive the last copy of that shared
    // pointer.
    description.dialog = parts[1];
    return description;
}

ImportDescription readImportDescription(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DescriptionError(format(_I("Unable to open %s"), path.string()));
    std::ostringstream text;
    text << in.rdbuf();
    return parseImportDescription(text.str());
}

std::string requirementsText(const std::vector<ImportRequirement>& requirements) {
    std::string out = "[";
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        if (i) out += ", ";
        const auto& fields = requirements[i].fields;
        // A single field stands bare, a group in its own brackets; an entry must hold at least one
        // field.
        if (!requirements[i].isGroup()) {
            out += "'" + fields.front() + "'";
            continue;
        }
        out += "[";
        for (std::size_t k = 0; k < fields.size(); ++k) out += (k ? ", '" : "'") + fields[k] + "'";
        out += "]";
    }
    return out + "]";
}

}  // namespace vexa::exchange

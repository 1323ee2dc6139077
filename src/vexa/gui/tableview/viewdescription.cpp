/*
 * Turns a table's XML description into a ViewDescription or throws a DescriptionError.
 * readViewDescriptionFile finds and parses the file and hands the document to readViewDescription,
 * which checks the root's attributes first and then walks through the parts by position. Small
 * helpers fetch attributes and word the errors. The templates and the card are passed on as nodes,
 * without a look at their content.
 */
#include "vexa/gui/tableview/viewdescription.h"

#include <algorithm>
#include <cctype>

#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

std::vector<pugi::xml_node> elements(pugi::xml_node parent) {
    std::vector<pugi::xml_node> out;
    // pugixml also lists text and other non-element nodes as children. Dropping them keeps the
    // count and positions of the parts right.
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

[[noreturn]] void fail(const std::string& source, pugi::xml_node node, const std::string& what) {
    throw DescriptionError(format(_I("%s, element %s: %s"), source, std::string(node.name()), what));
}

std::string required(const std::string& source, pugi::xml_node node, const char* attribute) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) fail(source, node, format(_I("the attribute %s is missing"), attribute));
    return a.value();
}

bool truth(const std::string& source, pugi::xml_node node, const char* attribute) {
    const std::string text = required(source, node, attribute);
    if (text == "True") return true;
    if (text == "False") return false;
    // Other spellings, such as "true" or an empty value, are errors and don't count as False.
    fail(source, node, format(_I("the attribute %s must be True or False"), attribute));
}

}  // namespace

const ViewExport* ViewDescription::defaultExport() const {
    for (const ViewExport& e : exports)
        if (e.name == "_default") return &e;
    return nullptr;
}

std::filesystem::path viewDescriptionPath(const std::string& tableName) {
    const std::string wanted = "table-" + asciiLower(tableName) + ".xml";
    const std::filesystem::path exact = getXmlfilePath(wanted);
    if (std::filesystem::exists(exact)) return exact;
    std::error_code error;
    // For "Person" this also finds a file named "Table-Person.XML". With the error code, a
    // directory that can't be opened gives no entries instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(exact.parent_path(), error))
        if (asciiLower(entry.path().filename().string()) == wanted) return entry.path();
    // Returning the expected path lets the caller name it in its message about the missing file.
    return exact;
}

ViewDescription readViewDescription(std::shared_ptr<pugi::xml_document> document, const std::string& source) {
    ViewDescription view;
    view.source = source;
    // The nodes stored below are mere handles into the document, so the view must share its
    // ownership or they would dangle.
    view.document = document;
    pugi::xml_node root = document->document_element();
    view.formViewClass = required(source, root, "formviewclass");
    view.emailEnabled = truth(source, root, "emailenabled");
    if (view.emailEnabled) {
        // A missing attribute reads as empty text, so the check below covers both cases.
        view.emailField = root.attribute("emailfield").value();
        if (view.emailField.empty())
            throw DescriptionError(format(_I("emailenabled is True, missing 'emailfield' attribute in %s"), source));
    }

    const std::vector<pugi::xml_node> parts = elements(root);
    if (parts.size() != 4)
        fail(source, root, format(_I("four child elements expected (exports, actions, templates, card), found %i"),
                                  static_cast<int>(parts.size())));

    for (pugi::xml_node element : elements(parts[0])) {
        ViewExport e;
        e.name = required(source, element, "name");
        for (pugi::xml_node column : elements(element)) {
            std::string name = required(source, column, "name");
            // A repeated column is dropped silently, whereas a repeated export name is an error.
            if (std::find(e.columns.begin(), e.columns.end(), name) == e.columns.end()) e.columns.push_back(name);
        }
        for (const ViewExport& earlier : view.exports)
            if (earlier.name == e.name) fail(source, element, format(_I("Duplicate export name: %s"), e.name));
        view.exports.push_back(std::move(e));
    }
    for (pugi::xml_node element : elements(parts[1])) {
        ViewAction action;
        action.name = required(source, element, "name");
        try {
            action.call = parseCallText(required(source, element, "action"));
        } catch (const DescriptionError& e) {
            // The parser's error knows nothing of the file or element, so it is thrown again with
            // both added.
            fail(source, element, e.what());
        }
        // Translated names are compared, because executeAction accepts those too: two English
        // names with one translation would be ambiguous.
        for (const ViewAction& earlier : view.actions)
            if (_I(earlier.name) == _I(action.name))
                fail(source, element, format(_I("Duplicate action name: %s"), _I(action.name)));
        view.actions.push_back(std::move(action));
    }
    view.templates = parts[2];
    view.card = parts[3];
    return view;
}

ViewDescription readViewDescriptionFile(const std::string& tableName) {
    const std::filesystem::path path = viewDescriptionPath(tableName);
    if (!std::filesystem::exists(path)) throw DescriptionError(format(_I("File not found: %s"), path.string()));
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result parsed = document->load_file(path.c_str());
    if (!parsed)
        throw DescriptionError(format(_I("The file %s could not be read: %s"), path.string(), parsed.description()));
    return readViewDescription(document, path.filename().string());
}

}  // namespace vexa::gui

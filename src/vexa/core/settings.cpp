/*
 * Reads and changes single settings in an XML file, parsing it afresh on each call and keeping
 * nothing in memory between calls. An update edits the parsed tree, serialises it to a string and
 * hands that to replaceFileContents. A file that cannot be read raises an exception, whereas a
 * failed write is reported by the return value.
 */
#include "vexa/core/settings.h"

#include <cstdio>
#include <sstream>
#include <system_error>

#include "vexa/core/atomicfile.h"
#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa {

std::filesystem::path settingsFilePath() { return getXmlfilePath("settings-data.xml"); }

void loadSettingsDocument(pugi::xml_document& doc, const std::filesystem::path& path, unsigned options) {
    pugi::xml_parse_result result = doc.load_file(path.c_str(), options);
    if (!result)
        throw IOError(vexa::format(_I("Can't read the settings file %s: %s"), path.string(), result.description()));
}

std::optional<std::string> getSetting(const std::string& name) { return getSetting(settingsFilePath(), name); }

std::optional<std::string> getSetting(const std::filesystem::path& file, const std::string& name) {
    pugi::xml_document doc;
    loadSettingsDocument(doc, file);
    std::optional<std::string> value;
    // There is no early exit, so the last match wins. A match without a "value" attribute gives an
    // empty string, which differs from no value.
    for (pugi::xml_node data : doc.document_element().children("data"))
        if (name == data.attribute("name").value()) value = data.attribute("value").value();
    return value;
}

bool updateSettingsFile(const std::filesystem::path& path, const std::string& name, const std::string& value) {
    // Whitespace and comments are kept so that the file keeps its layout.
    pugi::xml_document doc;
    loadSettingsDocument(doc, path, pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments);

    pugi::xml_node root = doc.document_element();
    bool found = false;
    // Duplicates are all changed, so getSetting finds the new value whichever element it takes.
    for (pugi::xml_node data : root.children("data")) {
        if (name != data.attribute("name").value()) continue;
        pugi::xml_attribute v = data.attribute("value");
        if (!v) v = data.append_attribute("value");
        v.set_value(value.c_str());
        found = true;
    }
    if (!found) {
        pugi::xml_node data = root.append_child("data");
        data.append_attribute("name").set_value(name.c_str());
        data.append_attribute("value").set_value(value.c_str());
    }

    std::ostringstream out;
    // The parse options above leave out the declaration, so it is written here and pugixml is told
    // not to add one. Raw format adds no indentation, since the kept whitespace already holds the
    // layout.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    try {
        replaceFileContents(path, out.str());
    } catch (const std::system_error& e) {
        std::printf("error writing to %s %s\n", path.c_str(), e.code().message().c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

}  // namespace vexa

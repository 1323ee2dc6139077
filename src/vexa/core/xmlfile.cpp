/*
 * Builds the whole XML text in memory before the file is replaced, and names elements by their
 * path.
 */
#include "vexa/core/xmlfile.h"

#include <sstream>

#include "vexa/core/atomicfile.h"

namespace vexa {

std::string xmlFileText(const pugi::xml_document& document, const std::string& rootName, const std::string& systemId) {
    std::ostringstream text;
    text << "<?xml version=\"1.0\" ?>\n";
    text << "<!DOCTYPE " << rootName << " SYSTEM \"" << systemId << "\">\n";
    // The declaration is written by hand above, so pugixml must not add its own.
    document.save(text, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text.str();
}

void saveXmlFile(const pugi::xml_document& document, const std::filesystem::path& path, const std::string& rootName,
                 const std::string& systemId) {
    // A bare file name has no parent, and there is no directory to make.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    replaceFileContents(path, xmlFileText(document, rootName, systemId));
}

std::string xmlElementPath(pugi::xml_node node) {
    std::string path;
    // Walks upwards, putting each name in front, and stops at the document node; a null node gives
    // an empty path.
    for (; node && node.type() == pugi::node_element; node = node.parent())
        path = path.empty() ? std::string(node.name()) : std::string(node.name()) + "/" + path;
    return path;
}

}  // namespace vexa

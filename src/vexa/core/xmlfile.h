// Writing the program's own XML files ("configuration.xml", "collection.xml"):
// pretty-printed with tab indentation, UTF-8 with an XML declaration that
// names no encoding, and a document type with a system identifier. The file
// is replaced whole, so a failed write leaves the old one.
#pragma once

#include <filesystem>
#include <string>

#include <pugixml.hpp>

namespace vexa {

// The text of `document` (its element content) with the declaration and
// `<!DOCTYPE rootName SYSTEM "systemId">` in front.
std::string xmlFileText(const pugi::xml_document& document, const std::string& rootName, const std::string& systemId);

// Writes that text to `path`. Throws std::system_error on failure.
void saveXmlFile(const pugi::xml_document& document, const std::filesystem::path& path, const std::string& rootName,
                 const std::string& systemId);

// Where an element stands in its document, for messages about it:
// "tree/persons/node" (the element names from the root down).
std::string xmlElementPath(pugi::xml_node node);

}  // namespace vexa

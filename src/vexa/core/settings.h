// The per-installation settings file "settings-data.xml": a root element
// ("settings") whose children are "data" elements with the attributes "name"
// and "value". Every value is text; booleans are "True" and "False".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace vexa {

// Where the settings file lies: getXmlfilePath("settings-data.xml").
std::filesystem::path settingsFilePath();

// Parses the settings file at `path` into `doc`. Throws IOError, with the
// path and the reason, when the file is missing, unreadable or not XML.
void loadSettingsDocument(pugi::xml_document& doc, const std::filesystem::path& path,
                          unsigned options = pugi::parse_default);

// The value of the setting `name` in the settings file (the last "data"
// element of that name wins), or no value when there is none. The file is
// parsed on every call; throws IOError when it cannot be read.
std::optional<std::string> getSetting(const std::string& name);
std::optional<std::string> getSetting(const std::filesystem::path& file, const std::string& name);

// Gives every "data" element named `name` the value `value`, or appends one
// when there is none, and rewrites the file whole in UTF-8 with its existing
// layout. Throws IOError when the file cannot be read. A failed write prints
// "error writing to <path> <error>", leaves the file as it was and answers false.
bool updateSettingsFile(const std::filesystem::path& path, const std::string& name, const std::string& value);

}  // namespace vexa

/*
 * Loads the settings XML into an ordered list of name and value pairs and writes that list back as
 * a new document. Both constructors end in readSettings, so an object exists only once both
 * connection entries were found. server_ and name_ are copies of those two entries, and
 * readSettings and writeSettings renew them together with the list.
 */
#include "vexa/core/dbsettings.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

#include "vexa/core/atomicfile.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa {

namespace {

constexpr const char* kServerEntry = "databaseserver";
constexpr const char* kNameEntry = "databasenaam";

// Answers a pointer into `entries`, good only until the vector changes, so callers test or copy it
// at once. Null means that no entry has the name; an entry with an empty value is still found.
const std::string* lookup(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& name) {
    for (const auto& [n, v] : entries)
        if (n == name) return &v;
    return nullptr;
}

// A later entry of the same name replaces the value but keeps the place of
// the first, so the rewritten file keeps the order of the old one.
void setEntry(std::vector<std::pair<std::string, std::string>>& entries, const std::string& name,
              const std::string& value) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
    if (it == entries.end())
        entries.emplace_back(name, value);
    else
        it->second = value;
}

}  // namespace

DbSettings::DbSettings() : DbSettings(settingsFilePath()) {}

DbSettings::DbSettings(std::filesystem::path file) : file_(std::move(file)) { readSettings(); }

void DbSettings::set(const std::string& name, const std::string& value) { setEntry(entries_, name, value); }

void DbSettings::readSettings() {
    pugi::xml_document doc;
    loadSettingsDocument(doc, file_);

    // Collected in a local list first, so that a throw below leaves the members untouched.
    std::vector<std::pair<std::string, std::string>> entries;
    // pugixml reads a missing attribute as an empty text, so an element without a value still
    // counts as an entry.
    for (pugi::xml_node data : doc.document_element().children("data"))
        setEntry(entries, data.attribute("name").value(), data.attribute("value").value());

    for (const char* required : {kServerEntry, kNameEntry})
        if (!lookup(entries, required))
            throw IOError(vexa::format(_I("The settings file %s has no entry \"%s\""), file_.string(), required));

    // The check above has passed, so neither lookup can answer null here.
    entries_ = std::move(entries);
    server_ = *lookup(entries_, kServerEntry);
    name_ = *lookup(entries_, kNameEntry);
}

// Only puts the password into the list and leaves the writing to the shorter form. The entry stays
// in entries_, so later calls without a password write it again.
bool DbSettings::writeSettings(const std::string& server, const std::string& databasePath,
                               const std::string& password) {
    set("databasepassword", password);
    return writeSettings(server, databasePath);
}

bool DbSettings::writeSettings(const std::string& server, const std::string& databasePath) {
    set(kServerEntry, server);
    set(kNameEntry, databasePath);
    server_ = server;
    name_ = databasePath;

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [name, value] : entries_) {
        pugi::xml_node data = root.append_child("data");
        data.append_attribute("name").set_value(name.c_str());
        data.append_attribute("value").set_value(value.c_str());
    }

    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    try {
        // Only a std::system_error becomes the answer false; other exceptions pass on to the
        // caller.
        replaceFileContents(file_, out.str());
    } catch (const std::system_error& e) {
        std::printf("error writing settings %s\n", e.code().message().c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

}  // namespace vexa

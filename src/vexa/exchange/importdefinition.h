// Import definition files (".imp"): the source column names and each
// table's connections, saved from the wizard and opened again for another
// file of the same layout.
//
// The file is Windows-1252 text, lines ending in a line feed: the number of
// source columns, one line per column name, an empty line, then one line
// per table with connections:
//
//   self.connectedFieldsPersoon = {u'achternaam': (0, u' '), u'veld': ('', u'veld = "x"')}
//
// Texts in the map are quoted as u'...' (u"..." when the text holds a single
// quote and no double quote) with backslash escapes, so the map lines are
// ASCII. Reading accepts exactly this form, as data: anything else stops the
// reading with what was read so far.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/exchange/importconnections.h"

namespace vexa::exchange {

struct ImportDefinition {
    std::vector<std::string> columnNames;
    // Table name -> connections; tables without connections are not written.
    std::map<std::string, Connections> tables;
};

// A text as the map writes it: u'...' with escapes.
std::string quoteDefinitionText(const std::string& utf8);

// The file's bytes for `definition`.
std::string writeImportDefinition(const ImportDefinition& definition);
// Writes the file; IOError when that fails.
void saveImportDefinition(const std::filesystem::path& path, const ImportDefinition& definition);

struct DefinitionReading {
    ImportDefinition definition;  // what was read, also when reading stopped
    bool complete = false;
    std::string error;  // why reading stopped (for the log)
};
DefinitionReading parseImportDefinition(std::string_view bytes);
DefinitionReading readImportDefinition(const std::filesystem::path& path);

// Connections saved for columns `savedNames` moved to `currentNames`: with
// `identicalNames`, a connection whose column's saved name differs from the
// current name at that index follows its name to the current column that
// has it, or is dropped when none has; formula-only connections stay.
// Without, connections keep their column numbers. Either way a connection
// to a column that does not exist now is dropped.
Connections remapConnections(const Connections& saved, const std::vector<std::string>& savedNames,
                             const std::vector<std::string>& currentNames, bool identicalNames);

}  // namespace vexa::exchange

// Where the program's files lie. The program directory is the directory of
// the running executable and holds the description files ("xml"); its parent,
// the base directory, holds the per-installation files ("user-data/xml") and
// the log files ("log").
#pragma once

#include <filesystem>
#include <string>

namespace vexa {

// Directory of the running executable, unless overridden.
std::filesystem::path programDirectory();
// Parent of the program directory.
std::filesystem::path baseDirectory();

// Overrides the program directory (tests, tools); an empty path returns to
// the executable's own directory. Safe to call while other threads log.
void setProgramDirectory(const std::filesystem::path& directory);

// "user-data/xml/<name>" under the base directory for the three files the
// program writes itself ("configuration.xml", "collection.xml",
// "settings-data.xml"); "xml/<name>" under the program directory otherwise.
std::filesystem::path getXmlfilePath(const std::string& name);

// "log/<name>" under the base directory.
std::filesystem::path getLogfilePath(const std::string& name);
std::filesystem::path logDirectory();

// Creates the log directory when it is missing; throws IOError when it
// cannot be created.
void createLogDirectory();

}  // namespace vexa

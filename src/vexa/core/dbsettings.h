// The connection settings of this installation: the database server and the
// path of the database file on it, kept in the settings file as the entries
// "databaseserver" and "databasenaam". DbSettings holds every entry of the
// file, so rewriting it keeps all the others.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class DbSettings {
public:
    // Reads the settings file (settingsFilePath()) at once. Throws IOError
    // when the file cannot be read or lacks either connection entry.
    DbSettings();
    explicit DbSettings(std::filesystem::path file);

    // Re-reads the file, replacing every entry and both connection values.
    // Throws as the constructor does; on error the object is unchanged.
    void readSettings();

    const std::string& getDbServer() const { return server_; }
    const std::string& getDbName() const { return name_; }

    // Sets both connection entries and rewrites the file: root "settings",
    // one "data" element per entry, indented. A failed write prints
    // "error writing settings <error>", leaves the file as it was and answers false.
    bool writeSettings(const std::string& server, const std::string& databasePath);
    // The same, also setting the entry "databasepassword".
    bool writeSettings(const std::string& server, const std::string& databasePath, const std::string& password);

    // Every entry of the file in the order of first appearance; a later
    // element of the same name gave the value.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void set(const std::string& name, const std::string& value);

    std::filesystem::path file_;
    std::vector<std::pair<std::string, std::string>> entries_;
    std::string server_;
    std::string name_;
};

}  // namespace vexa

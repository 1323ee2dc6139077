/*
 * Builds the small SQLite file that the lookup and download tests read. Postcodes refer to towns
 * and streets by number, and a postcode may have no street. Any failure is thrown as an exception,
 * so a test does not go on with a half-filled database.
 */
#include "postalcodesample.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace tessivo::test {

void writeSamplePostalCodeDatabase(const std::filesystem::path& file) {
    // An existing database would make the CREATE TABLE statements fail.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and that handle must still
        // be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + file.string());
    }
    const char* sql = R"sql(
        CREATE TABLE woonplaats (id INTEGER PRIMARY KEY, naam TEXT, netnummer TEXT);
        CREATE TABLE straatnaam (id INTEGER PRIMARY KEY, naam TEXT);
        CREATE TABLE postcode (code TEXT PRIMARY KEY, woonplaatsId INTEGER, straatnaamId INTEGER);
        INSERT INTO woonplaats VALUES (1, 'Amsterdam', '020'), (2, '''s-Gravenhage', '070'),
                                      (3, 'Rotterdam', '010'), (4, 'Eindhoven', '040');
        INSERT INTO straatnaam VALUES (1, 'Museumstraat'), (2, 'Binnenhof'), (3, 'Coolsingel'),
                                      (4, 'Stadhuisplein');
        INSERT INTO postcode VALUES ('1071XX', 1, 1), ('2513AA', 2, 2), ('3011AD', 3, 3), ('5611EM', 4, 4),
                                    ('1000AA', 1, NULL);
    )sql";
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text is copied before sqlite3_free() releases it, and the database is closed before the
    // throw so that neither leaks.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot fill " + file.string() + ": " + message);
}

}  // namespace tessivo::test

// The local postal code database: an SQLite file ("postalcode.sqlite3" in the
// working directory) with the tables postcode (code, woonplaatsId,
// straatnaamId), woonplaats (id, naam, netnummer) and straatnaam (id, naam).
// The main window opens it once at start-up; whether the file existed then
// decides whether the lookups are used at all. The program never writes it:
// it is opened read only and never created.
//
// Postcodes are passed as the lookups store them (without spaces, upper
// case; see formatPostalCode) and always as bound parameters. A lookup that
// finds nothing, or a file that is not such a database, gives no value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

struct sqlite3;

namespace stdapp::adres {

class PostalCodeDatabase {
public:
    // Opens `file` when it exists; otherwise every lookup gives no value.
    explicit PostalCodeDatabase(const std::filesystem::path& file = "postalcode.sqlite3");
    ~PostalCodeDatabase();
    PostalCodeDatabase(const PostalCodeDatabase&) = delete;
    PostalCodeDatabase& operator=(const PostalCodeDatabase&) = delete;

    // Whether the file existed (and opened) at construction.
    bool exists() const { return db_ != nullptr; }

    std::optional<std::string> getCity(const std::string& postcode) const;
    std::optional<std::string> getStreet(const std::string& postcode) const;
    // The telephone area code of the postcode's town, such as "020".
    std::optional<std::string> getAreaNumber(const std::string& postcode) const;
    // Town and street; none unless both are known.
    std::optional<std::pair<std::string, std::string>> getCityAndStreet(const std::string& postcode) const;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace stdapp::adres

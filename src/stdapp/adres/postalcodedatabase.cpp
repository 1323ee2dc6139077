/*
 * Looks up towns, streets and area codes by postcode in a read-only SQLite file. The getters share
 * firstRow, which prepares, binds, steps once and copies the texts out. Without an open database
 * each getter answers none, the same as for an unknown postcode. The postcode is bound as given,
 * so callers bring it into the stored form first, as the field-filling code does with
 * formatPostalCode.
 */
#include "stdapp/adres/postalcodedatabase.h"

#include <sqlite3.h>

#include <memory>
#include <vector>

#include "vexa/core/logger.h"

namespace stdapp::adres {

namespace {

// Finalizes the statement on every return path; sqlite3_close would refuse to close a connection
// with statements left open.
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// The text columns of the first row of `sql` run with `postcode` bound to
// its one parameter; none when there is no row, a column is NULL, or the
// query fails.
std::optional<std::vector<std::string>> firstRow(sqlite3* db, const char* sql, const std::string& postcode) {
    if (!db) return std::nullopt;
    sqlite3_stmt* raw = nullptr;
    // On failure SQLite leaves the statement null, so this return has nothing to finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        vexa::debug("postal code lookup failed", sqlite3_errmsg(db));
        return std::nullopt;
    }
    std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw);
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(raw, 1, postcode.data(), static_cast<int>(postcode.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE just means that no row matched; other codes are real errors and are logged.
        if (rc != SQLITE_DONE) vexa::debug("postal code lookup failed", sqlite3_errmsg(db));
        return std::nullopt;
    }
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        // The text is fetched before its byte count, because fetching may convert the value and
        // change its length. Both are copied at once, since the pointer dies with the statement.
        const unsigned char* text = sqlite3_column_text(raw, i);
        if (!text) return std::nullopt;
        row.emplace_back(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(raw, i)));
    }
    return row;
}

std::optional<std::string> firstValue(sqlite3* db, const char* sql, const std::string& postcode) {
    auto row = firstRow(db, sql, postcode);
    if (!row || row->empty()) return std::nullopt;
    return (*row)[0];
}

}  // namespace

PostalCodeDatabase::PostalCodeDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code keeps an unreadable path from throwing; it counts as no database.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    // Read only, and never created: a missing file stays missing.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Its message must be read
        // before closing, and it is null when memory ran out.
        vexa::debug("cannot open postal code database", file.string(), db_ ? sqlite3_errmsg(db_) : "");
        sqlite3_close(db_);
        // Makes the lookups answer none and keeps the destructor from closing the handle twice;
        // closing null does nothing.
        db_ = nullptr;
    }
}

PostalCodeDatabase::~PostalCodeDatabase() { sqlite3_close(db_); }

std::optional<std::string> PostalCodeDatabase::getCity(const std::string& postcode) const {
    return firstValue(db_, "SELECT w.naam FROM postcode p, woonplaats w WHERE p.woonplaatsId = w.id AND p.code = ?",
                      postcode);
}

std::optional<std::string> PostalCodeDatabase::getStreet(const std::string& postcode) const {
    return firstValue(db_, "SELECT s.naam FROM postcode p, straatnaam s WHERE p.straatnaamId = s.id AND p.code = ?",
                      postcode);
}

std::optional<std::string> PostalCodeDatabase::getAreaNumber(const std::string& postcode) const {
    return firstValue(db_,
                      "SELECT netnummer FROM postcode p, woonplaats w WHERE p.woonplaatsId = w.id AND p.code = ?",
                      postcode);
}

std::optional<std::pair<std::string, std::string>> PostalCodeDatabase::getCityAndStreet(
    const std::string& postcode) const {
    // Both joins must match, so a postcode with a town but no street gives none here, while
    // getCity still finds the town.
    auto row = firstRow(db_,
                        "SELECT w.naam, s.naam FROM postcode p, woonplaats w, straatnaam s "
                        "WHERE p.woonplaatsId = w.id AND p.straatnaamId = s.id AND p.code = ?",
                        postcode);
    if (!row || row->size() != 2) return std::nullopt;
    return std::make_pair((*row)[0], (*row)[1]);
}

}  // namespace stdapp::adres

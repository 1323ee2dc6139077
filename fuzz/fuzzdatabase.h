// A database for the fuzz targets whose readers check what they read against
// live tables. Once per process it creates a fresh database on the test
// server (TESSIVO_TEST_DB_HOST, TESSIVO_TEST_DB_DIR and TESSIVO_DB_PASSWORD,
// as `eval "$(scripts/firebird-server.sh start)"` sets them), synchronises
// the shipped schema description (xml/database.xml of the source tree) into
// it, adds a few records to every table, and drops it when the process ends.
// Every input reuses it. A run that crashed leaves its database behind; the
// next run drops those of processes that no longer exist.
//
// The readers must not write: `unchanged` tells whether a table's records
// are as they were after the set-up.
#pragma once

#include <string>

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace fuzzsupport {

// The database, made on first use; aborts with a message when the server
// cannot be reached or the schema cannot be set up.
vexa::persistence::Database& database();

// The registered table of that name (compared without regard to case), or
// nullptr.
vexa::persistence::Table* findTable(const std::string& name);

// Whether the table's number of records and its highest version are those
// it had after the set-up.
bool unchanged(const std::string& tableName);

}  // namespace fuzzsupport

// Reading the schema description: the database element of "database.xml",
// whose children describe the tables and their children the columns.
//
// Table and column names go into SQL text unchanged (the server only takes
// values as parameters), so this reader is the gate that keeps the SQL the
// program's own: every name must be a plain ASCII identifier that fits the
// server's limits and is not a reserved word, and every relation must name a
// described table. Anything else refuses the whole description with a
// DescriptionError before the database is touched.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {

// The longest name the server takes.
inline constexpr std::size_t maxIdentifierLength = 31;
// The longest table name: "temp_" + name (the copy made while a table is
// altered) must still be a name.
inline constexpr std::size_t maxTableNameLength = maxIdentifierLength - 5;
// The change-event codes have eight binary digits.
inline constexpr std::size_t maxDescribedTables = 255;

// The columns every described table carries ahead of its described ones.
const std::vector<std::string>& metaColumnNames();

struct ColumnDescription {
    std::string name;
    std::shared_ptr<const Type> type;
    std::string externalName;  // empty when the description gives none
    // index="true": the column gets an ascending index of its own, for the
    // lookups that compare it (sequence numbers, names that imports match).
    bool indexed = false;
};

struct TableDescription {
    std::string name;
    std::vector<ColumnDescription> columns;
};

// Whether `name` is a letter followed by letters, digits and underscores
// (ASCII), at most `maxLength` characters, and no reserved word of the server.
bool isValidSqlName(std::string_view name, std::size_t maxLength = maxIdentifierLength);

// The tables of `databaseElement` in document order, checked as the file
// comment says. Throws DescriptionError naming the table or column at fault;
// errors of a column's type notation come as DescriptionError too.
std::vector<TableDescription> readSchemaDescription(pugi::xml_node databaseElement);

// One table element read and checked on its own (relations are not checked
// here, as the other tables are unknown).
TableDescription readTableDescription(pugi::xml_node tableElement);

}  // namespace vexa::persistence

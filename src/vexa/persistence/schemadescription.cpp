/*
 * Turns the database element into table descriptions and refuses it at the first fault.
 * readSchemaDescription reads each table through readTableDescription, which checks what can be
 * judged from one table alone: names, repeated columns, types and the index attribute. What needs
 * the other tables is checked by readSchemaDescription itself: repeated table names, the number of
 * tables and the targets of relations. The checks report through refuse, so a caller gets either
 * the complete list or an exception.
 */
#include "vexa/persistence/schemadescription.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_set>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/typeparser.h"

namespace vexa::persistence {

namespace {

// Reserved words of the server (and of its next versions): a table or column
// of that name would make the generated statements fail or mean something else.
const std::unordered_set<std::string>& reservedWords() {
    // Entries must be in upper case: isValidSqlName looks names up through asciiUpper, so a
    // lower-case entry would never match.
    static const std::unordered_set<std::string> words = {
        "ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT",
        "BINARY", "BIT_LENGTH", "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHAR_LENGTH",
        "CHARACTER", "CHARACTER_LENGTH", "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT",
        "CONSTRAINT", "CORR", "COUNT", "COVAR_POP", "COVAR_SAMP", "CREATE", "CROSS", "CURRENT",
        "CURRENT_CONNECTION", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
        "CURRENT_TRANSACTION", "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEC", "DECFLOAT", "DECIMAL",
        "DECLARE", "DEFAULT", "DELETE", "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT", "DOUBLE",
        "DROP", "ELSE", "END", "ESCAPE", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH",
        "FILTER", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT",
        "GROUP", "HAVING", "HOUR", "IN", "INDEX", "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT",
        "INT128", "INTEGER", "INTO", "IS", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE", "LOCAL",
        "LOCALTIME", "LOCALTIMESTAMP", "LONG", "LOWER", "MAX", "MAXIMUM_SEGMENT", "MERGE", "MIN",
        "MINUTE", "MONTH", "NATIONAL", "NATURAL", "NCHAR", "NO", "NOT", "NULL", "NUMERIC",
        "OCTET_LENGTH", "OF", "OFFSET", "ON", "ONLY", "OPEN", "OR", "ORDER", "OUTER", "OVER",
        "PARAMETER", "PLAN", "POSITION", "POST_EVENT", "PRECISION", "PRIMARY", "PROCEDURE",
        "PUBLICATION", "REAL", "RECORD_VERSION", "RECREATE", "RECURSIVE", "REFERENCES", "REGR_AVGX",
        "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY",
        "REGR_SYY", "RELEASE", "RESETTING", "RETURN", "RETURNING_VALUES", "RETURNS", "REVOKE", "RIGHT",
        "ROLLBACK", "ROW", "ROW_COUNT", "ROWS", "SAVEPOINT", "SCROLL", "SECOND", "SELECT", "SENSITIVE",
        "SET", "SIMILAR", "SMALLINT", "SOME", "SQLCODE", "SQLSTATE", "START", "STDDEV_POP",
        "STDDEV_SAMP", "SUM", "TABLE", "THEN", "TIME", "TIMESTAMP", "TIMEZONE_HOUR", "TIMEZONE_MINUTE",
        "TO", "TRAILING", "TRIGGER", "TRIM", "TRUE", "UNBIND", "UNION", "UNIQUE", "UNKNOWN", "UPDATE",
        "UPDATING", "UPPER", "USER", "USING", "VALUE", "VALUES", "VAR_POP", "VAR_SAMP", "VARBINARY",
        "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WHEN", "WHERE", "WHILE", "WINDOW", "WITH", "WITHOUT",
        "YEAR",
    };
    return words;
}

// True for an empty string too. The unsigned char parameter matters: std::isspace is undefined for
// the negative values that bytes above 127 become where char is signed.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

[[noreturn]] void refuse(const std::string& message) { throw DescriptionError(message); }

// Text and comments between the elements are left out; they have no name attribute and would be
// refused as invalid tables or columns.
std::vector<pugi::xml_node> childElements(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

}  // namespace

const std::vector<std::string>& metaColumnNames() {
    static const std::vector<std::string> names = {"id", "version", "deleted", "mutex", "lockedby"};
    return names;
}

// Tests ASCII ranges only, so the answer does not depend on the locale. "a_1" passes; "_a", "1a"
// and "order" do not, the last because ORDER is reserved.
bool isValidSqlName(std::string_view name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return !reservedWords().contains(asciiUpper(name));
}

TableDescription readTableDescription(pugi::xml_node tableElement) {
    TableDescription table;
    // A missing attribute reads as an empty string, which the name check refuses.
    table.name = tableElement.attribute("name").value();
    if (!isValidSqlName(table.name, maxTableNameLength))
        refuse(fillMessage(_I("invalid table name \"%s\": use a letter followed by letters, digits or "
                              "underscores, at most %s characters, and no SQL keyword"),
                           {table.name, std::to_string(maxTableNameLength)}));
    const std::string upperName = asciiUpper(table.name);
    // Compared in upper case, so Temp_x is refused as well; otherwise a described table could
    // collide with the copy that an alteration of table x makes.
    if (upperName.starts_with("VEXA_") || upperName.starts_with("TEMP_"))
        refuse(fillMessage(_I("invalid table name \"%s\": the prefixes vexa_ and temp_ are the program's own"),
                           {table.name}));

    std::set<std::string> seen;
    // With the meta columns already in the set, the one insert below catches both a repeated
    // column and a described column called, say, ID.
    for (const std::string& meta : metaColumnNames()) seen.insert(asciiUpper(meta));
    for (pugi::xml_node element : childElements(tableElement)) {
        ColumnDescription column;
        column.name = element.attribute("name").value();
        if (!isValidSqlName(column.name))
            refuse(fillMessage(_I("table %s: invalid column name \"%s\": use a letter followed by letters, "
                                  "digits or underscores, at most %s characters, and no SQL keyword"),
                               {table.name, column.name, std::to_string(maxIdentifierLength)}));
        // Unquoted names are the same to the server in any case, so Title after title counts as a
        // repeat.
        if (!seen.insert(asciiUpper(column.name)).second)
            refuse(fillMessage(_I("table %s: column %s is described twice or is one of the columns id, "
                                  "version, deleted, mutex and lockedby"),
                               {table.name, column.name}));
        try {
            column.type = parseType(element.attribute("type").value());
        } catch (const DescriptionError& e) {
            refuse(fillMessage(_I("table %s, column %s: %s"), {table.name, column.name, e.what()}));
        } catch (const VexaError& e) {  // the type's own argument checks
            refuse(fillMessage(_I("table %s, column %s: %s"), {table.name, column.name, e.what()}));
        }
        const std::string external = element.attribute("externalname").value();
        // A blank external name counts as none; any other is kept exactly as written, surrounding
        // spaces included.
        if (!isBlank(external)) column.externalName = external;
        const std::string index = element.attribute("index").value();
        // Only the exact spellings count: a missing attribute, "" and "false" leave the column
        // without an index of its own, while "TRUE" or "1" is refused.
        if (index == "true") column.indexed = true;
        else if (!index.empty() && index != "false")
            refuse(fillMessage(_I("table %s, column %s: index must be \"true\" or \"false\", not \"%s\""),
                               {table.name, column.name, index}));
        table.columns.push_back(std::move(column));
    }
    // CREATE TABLE is built as the meta columns, a comma and these columns, so an empty list would
    // leave the comma dangling.
    if (table.columns.empty()) refuse(fillMessage(_I("table %s describes no columns"), {table.name}));
    return table;
}

std::vector<TableDescription> readSchemaDescription(pugi::xml_node databaseElement) {
    std::vector<TableDescription> tables;
    // Two sets with different jobs: upperNames finds repeats regardless of case, names holds the
    // exact spelling, which a relation must match. With a table Book, a second table BOOK is
    // refused, and so is a relation to book.
    std::set<std::string> upperNames, names;
    for (pugi::xml_node element : childElements(databaseElement)) {
        TableDescription table = readTableDescription(element);
        names.insert(table.name);
        if (!upperNames.insert(asciiUpper(table.name)).second)
            refuse(fillMessage(_I("table %s is described twice"), {table.name}));
        tables.push_back(std::move(table));
    }
    // tableCode writes a table's number in eight bits; number 256 would come out as 00000000, for
    // which the trigger posts no event.
    if (tables.size() > maxDescribedTables)
        refuse(fillMessage(_I("the schema description holds %s tables; at most %s are supported"),
                           {std::to_string(tables.size()), std::to_string(maxDescribedTables)}));
    // A second pass, so that a relation may name a table described further down or its own table.
    for (const TableDescription& table : tables) {
        for (const ColumnDescription& column : table.columns) {
            const auto* relation = dynamic_cast<const RelationType*>(column.type.get());
            if (!relation) continue;
            if (!names.contains(relation->getRelationTableName()))
                refuse(fillMessage(_I("table %s, column %s: relation to the undescribed table %s"),
                                   {table.name, column.name, relation->getRelationTableName()}));
        }
    }
    return tables;
}

}  // namespace vexa::persistence

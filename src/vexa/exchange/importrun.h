// The import run: the checks of the connections, which tables are written,
// and the writing of the kept rows, row by row, through the tables' own
// cards, so that every card rule applies.
//
// A row whose required values already exist in a table is not written
// again: the first matching record is reused as the link for the tables
// that depend on it and listed as a duplicate. Tables that link to others
// (a position to its person and organisation) wait, within each row, until
// their parents have a record for that row; a parent skipped or refused
// for the row means the dependent is not written for it either, so no
// record ever links to another row's parent.
//
// The run knows tables only by name: the cards come from the caller (the
// main window's table views), the duplicate test asks the tables of the
// database.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/importconnections.h"
#include "vexa/exchange/importdescription.h"
#include "vexa/exchange/importsource.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::exchange {

// One table's card as the run writes through it.
class ImportCard {
public:
    virtual ~ImportCard() = default;
    // Whether the card's collection is being edited.
    virtual bool isEditing() const = 0;
    // Starts a new record; false when that is refused.
    virtual bool startNew() = 0;
    // Gives the field's control a value in its text form; false when the
    // control refuses it (the control then keeps what it had).
    virtual bool setField(const std::string& field, const std::string& value) = 0;
    // Sets a link column to a record of the table it refers to.
    virtual bool setLink(const std::string& column, std::int64_t id) = 0;
    // Stores the new record with the card's rules; its id, or none when the
    // card refused it.
    virtual std::optional<std::int64_t> store() = 0;
    // Abandons the new record.
    virtual void abort() = 0;
};

// The card of a table; nullptr when the table has none.
using ImportCards = std::function<ImportCard*(const std::string& table)>;
// Told before each data row: its number (1-based), the number of data
// rows and the text "Importing %s %i of %i".
using ImportProgress = std::function<void(std::size_t row, std::size_t rows, const std::string& text)>;

// Everything the wizard hands to the run.
struct ImportJob {
    const ImportSource* source = nullptr;
    ImportOptions options;
    const ImportDescription* description = nullptr;
    std::map<std::string, Connections> connections;  // table -> connections
};

struct ImportCheckFailure {
    std::string message;
    std::string title;
};

// Whether any table has a connection (without one, OK does nothing).
bool hasAnyConnection(const ImportJob& job);
// The first failing check ("You did not connect %s in %s", "You tried to
// make a %s but you did not make a %s"), or none.
std::optional<ImportCheckFailure> checkImport(const ImportJob& job);
// The tables written: those with connections, then repeatedly those without
// connections and requirements whose pair of parents is written; in the
// order of the description.
std::vector<std::string> tablesToWrite(const ImportJob& job);

struct ImportDuplicate {
    std::string table;
    std::int64_t id = 0;
    std::string values;  // the first requirement's values joined with ", "
};

struct ImportResult {
    std::size_t dataRows = 0;
    std::map<std::string, std::size_t> skipped;  // table -> rows skipped
    std::vector<ImportDuplicate> duplicates;
    std::map<std::string, std::size_t> written;  // table -> records made
    // "Line %d: %s refused the record", one per refused store.
    std::vector<std::string> refused;
    std::size_t failedLines = 0;
    std::vector<std::string> errors;  // the reading's error list
    std::chrono::seconds duration{0};
};

// Writes the kept rows. Never stops on one row: a card that refuses a
// record has it abandoned and listed, and the run goes on.
ImportResult runImport(const ImportJob& job, persistence::Database& database, const ImportCards& cards,
                       const ImportProgress& progress = {});

// The report's text: the total time, the rows, the skipped rows per table,
// the duplicates, the refused records, the failed lines with the errors.
std::string importReportText(const ImportResult& result);
// Writes it as UTF-8 text; IOError when that fails.
void writeImportReport(const std::filesystem::path& path, const ImportResult& result);

}  // namespace vexa::exchange

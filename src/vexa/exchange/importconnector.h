// What the import dialog holds between its windows: the source rows, each
// table's field list and connections, the example row, and the operations
// of its commands (connect, disconnect, change a conversion, formulas,
// examples, saving and opening definitions). The dialog only shows this
// state and passes the user's choices in.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/importconnections.h"
#include "vexa/exchange/importdefinition.h"
#include "vexa/exchange/importdescription.h"
#include "vexa/exchange/importrun.h"
#include "vexa/exchange/importsource.h"

namespace vexa::exchange {

// One row of a table's field list as shown.
struct ImportDisplayRow {
    std::string field;
    std::string column;   // the connected column's name, or empty
    std::string example;  // the field's value for the example row
    bool required = false;  // named by a single-field requirement (blue)
    bool firstGroup = false;  // in the first requirement, a group (red)
};

class ImportConnector {
public:
    // `fields`: per table of the description, the card's field names.
    ImportConnector(ImportSource source, ImportOptions options, ImportDescription description,
                    std::map<std::string, std::vector<std::string>> fields);

    const ImportSource& source() const { return source_; }
    const ImportOptions& options() const { return options_; }
    const ImportDescription& description() const { return description_; }
    // A copy of the source column names.
    std::vector<std::string> getColumnNames() const { return source_.columnNames(); }
    const std::vector<std::string>& fields(const std::string& table) const;
    const Connections& connections(const std::string& table) const;
    std::optional<Connection> connection(const std::string& table, const std::string& field) const;
    std::vector<ImportDisplayRow> displayRows(const std::string& table);

    // Connects `field` to `column` with `conversion`; false when either is unknown.
    bool connect(const std::string& table, const std::string& field, std::size_t column, const std::string& conversion);
    void disconnect(const std::string& table, const std::string& field);
    // A field connected to a column, whose conversion is the blank or a
    // named one, takes `conversion` (a named one or the blank).
    void changeConversion(const std::string& table, const std::string& field, const std::string& conversion);
    // The conversion the choice shows for `field`: its own, or the blank
    // when it has none or has a formula.
    std::string shownConversion(const std::string& table, const std::string& field) const;

    // The text the formula editor starts with.
    std::string formulaStart(const std::string& table, const std::string& field) const;
    // Tries `code` on every data row; stores it as the field's conversion
    // and answers true when no row fails. An empty formula fails.
    bool setFormula(const std::string& table, const std::string& field, const std::string& code);

    // The example row: row 1 first, never row 0.
    std::size_t exampleRow() const { return example_; }
    void nextExample();
    void previousExample();

    // The current connections as a definition, and written to a file (".imp"
    // appended to a name without a full stop); the path written.
    ImportDefinition definition() const;
    std::filesystem::path save(std::filesystem::path path) const;

    // Reads a definition. `countDiffers` is set when the saved column count
    // is not the current one. Answers false when the file could not be read
    // completely; the connections read so far are applied.
    bool open(const std::filesystem::path& path, bool identicalNames, bool& countDiffers);

    // The job for the import run.
    ImportJob job() const;

private:
    ImportSource source_;
    ImportOptions options_;
    ImportDescription description_;
    std::map<std::string, std::vector<std::string>> fields_;
    std::map<std::string, Connections> connections_;
    std::size_t example_ = 1;
    FormulaCache formulas_;
};

}  // namespace vexa::exchange

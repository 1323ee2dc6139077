/*
 * Keeps the connections of an import while the user edits them, and checks each change against the
 * field lists and the source columns. Fields are connected by connect or setFormula, or all at
 * once by open; displayRows evaluates the connections on the example row, and definition and job
 * pass them on to a file or to the import run. Changes that do not fit are refused or ignored and
 * leave the stored connections as they were. Formulas tried in the editor and shown in the
 * examples share one cache.
 */
#include "vexa/exchange/importconnector.h"

#include <algorithm>

namespace vexa::exchange {

ImportConnector::ImportConnector(ImportSource source, ImportOptions options, ImportDescription description,
                                 std::map<std::string, std::vector<std::string>> fields)
    : source_(std::move(source)),
      options_(std::move(options)),
      description_(std::move(description)),
      fields_(std::move(fields)) {}

const std::vector<std::string>& ImportConnector::fields(const std::string& table) const {
    // A reference is returned, so an unknown table needs an empty list that outlives the call.
    static const std::vector<std::string> none;
    auto found = fields_.find(table);
    return found == fields_.end() ? none : found->second;
}

const Connections& ImportConnector::connections(const std::string& table) const {
    static const Connections none;
    auto found = connections_.find(table);
    return found == connections_.end() ? none : found->second;
}

std::optional<Connection> ImportConnector::connection(const std::string& table, const std::string& field) const {
    const Connections& c = connections(table);
    auto found = c.find(field);
    if (found == c.end()) return std::nullopt;
    return found->second;
}

std::vector<ImportDisplayRow> ImportConnector::displayRows(const std::string& table) {
    std::vector<ImportDisplayRow> rows;
    const ImportTableDescription* desc = description_.find(table);
    const std::vector<std::string> names = source_.columnNames();
    // The example row starts at 1, so a source with fewer than two rows has none and the example
    // texts stay empty.
    const ImportRow* example = example_ < source_.rows.size() ? &source_.rows[example_] : nullptr;
    for (const std::string& field : fields(table)) {
        ImportDisplayRow row;
        row.field = field;
        if (desc) {
            for (std::size_t i = 0; i < desc->requirements.size(); ++i) {
                const auto& r = desc->requirements[i];
                const bool names_ = std::find(r.fields.begin(), r.fields.end(), field) != r.fields.end();
                // A field can be named by several requirements, so the flags are only ever set,
                // not cleared. With the group {a, b} first and then {c}, a and b get firstGroup
                // and c gets required; a group further down marks nothing.
                if (names_ && !r.isGroup()) row.required = true;
                if (names_ && r.isGroup() && i == 0) row.firstGroup = true;
            }
        }
        if (auto c = connection(table, field)) {
            if (c->column && *c->column < names.size()) row.column = names[*c->column];
            // Outside the column test, because a field with only a formula has a value too.
            if (example) row.example = connectedValue(*c, *example, formulas_);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool ImportConnector::connect(const std::string& table, const std::string& field, std::size_t column,
                              const std::string& conversion) {
    const auto& f = fields(table);
    if (std::find(f.begin(), f.end(), field) == f.end() || column >= source_.columnNames().size()) return false;
    // Replaces whatever the field had, a formula included. Text that is no conversion name becomes
    // the blank; formulas come in through setFormula, which tries them first.
    connections_[table][field] = Connection{column, isNamedConversion(conversion) ? conversion : kNoConversion};
    return true;
}

void ImportConnector::disconnect(const std::string& table, const std::string& field) {
    auto found = connections_.find(table);
    // May leave an empty map for the table, which definition() passes over.
    if (found != connections_.end()) found->second.erase(field);
}

void ImportConnector::changeConversion(const std::string& table, const std::string& field, const std::string& conversion) {
    auto found = connections_.find(table);
    if (found == connections_.end()) return;
    auto c = found->second.find(field);
    // A formula is not overwritten here; the field must be connected again or disconnected first.
    if (c == found->second.end() || !c->second.column || !isNamedConversion(c->second.conversion)) return;
    if (isNamedConversion(conversion)) c->second.conversion = conversion;
}

std::string ImportConnector::shownConversion(const std::string& table, const std::string& field) const {
    auto c = connection(table, field);
    return c && isNamedConversion(c->conversion) ? c->conversion : kNoConversion;
}

std::string ImportConnector::formulaStart(const std::string& table, const std::string& field) const {
    auto c = connection(table, field);
    if (c && isFormula(c->conversion)) return c->conversion;
    if (c && c->column) return "veld = importwaarde";
    return "veld = \"\"";
}

bool ImportConnector::setFormula(const std::string& table, const std::string& field, const std::string& code) {
    if (code.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    const auto& f = fields(table);
    if (std::find(f.begin(), f.end(), field) == f.end()) return false;
    auto c = connection(table, field);
    // The field keeps its column, so the formula receives that column's text as importwaarde;
    // without a column it receives an empty text.
    const std::optional<std::size_t> column = c ? c->column : std::nullopt;
    Formula& formula = formulas_.get(code);
    // Column names in the first line are no data, so the formula is not tried on them.
    const std::size_t first = options_.fieldsAtFirstLine ? 1 : 0;
    for (std::size_t r = first; r < source_.rows.size(); ++r) {
        const ImportRow& row = source_.rows[r];
        const std::string value = column && *column < row.size() ? row[*column] : std::string();
        if (!formula.run(value)) return false;
    }
    // Without data rows the loop has run nothing, and this is the only test of the code. The
    // connection is stored after it, so a refused formula leaves the former one in place.
    if (!formula.compiled()) return false;
    connections_[table][field] = Connection{column, code};
    return true;
}

void ImportConnector::nextExample() {
    if (example_ + 1 < source_.rows.size()) ++example_;
}

void ImportConnector::previousExample() {
    if (example_ > 1) --example_;
}

ImportDefinition ImportConnector::definition() const {
    ImportDefinition d;
    d.columnNames = source_.columnNames();
    for (const auto& [table, c] : connections_)
        if (!c.empty()) d.tables[table] = c;
    return d;
}

std::filesystem::path ImportConnector::save(std::filesystem::path path) const {
    // Looks at the file name alone, so a full stop in a directory name does not count: "kaart"
    // becomes "kaart.imp", "kaart.v2" stays.
    if (path.filename().string().find('.') == std::string::npos) path += ".imp";
    saveImportDefinition(path, definition());
    return path;
}

bool ImportConnector::open(const std::filesystem::path& path, bool identicalNames, bool& countDiffers) {
    const DefinitionReading reading = readImportDefinition(path);
    const std::vector<std::string> current = source_.columnNames();
    // A reading that stopped before any column name has nothing to compare and does not count as
    // different.
    countDiffers = !reading.definition.columnNames.empty() && reading.definition.columnNames.size() != current.size();
    for (const auto& [table, saved] : reading.definition.tables) {
        if (!description_.find(table)) continue;
        Connections remapped = remapConnections(saved, reading.definition.columnNames, current, identicalNames);
        const auto& f = fields(table);
        for (auto it = remapped.begin(); it != remapped.end();)
            it = std::find(f.begin(), f.end(), it->first) == f.end() ? remapped.erase(it) : std::next(it);
        // Replaces the table's connections as a whole; tables that the definition does not mention
        // keep theirs.
        connections_[table] = std::move(remapped);
    }
    return reading.complete;
}

ImportJob ImportConnector::job() const {
    ImportJob job;
    // The job points into this object for the source and the description, so the connector must
    // outlive it and stay where it is.
    job.source = &source_;
    job.options = options_;
    job.description = &description_;
    job.connections = connections_;
    return job;
}

}  // namespace vexa::exchange

/*
 * Writes the rows of an import source as linked records in several tables and words the outcome as
 * a report. checkImport tests the connections beforehand; runImport opens the batches and lets a
 * Run object take the rows one by one. For each row, Run works out the values, skips tables that
 * lack required values or a parent, and writes parents before the tables that link to them,
 * passing on the record ids. A record already present is not written again, but its id serves for
 * the links. Refused records are collected in the result and do not stop the import.
 */
#include "vexa/exchange/importrun.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::exchange {

namespace {

// Values of 256 characters or more are left out of the duplicate test of
// tables without parents.
constexpr std::size_t kLongValue = 256;

// A row writes three records or more through the cards, so a batch of the
// usual 200 ms holds only a few rows, and each commit writes the same data
// and index pages again, synchronously. With batches of a second an import
// takes 15 to 20 percent less time; another workstation adding to one of
// these tables meanwhile waits at most that second.
const persistence::BulkWriteLimits kImportBatches{500, std::chrono::milliseconds(1000)};

// A missing entry and an entry without connections look the same to callers; the static empty map
// lets both answer by reference.
const Connections& connectionsOf(const ImportJob& job, const std::string& table) {
    static const Connections none;
    auto found = job.connections.find(table);
    return found == job.connections.end() ? none : found->second;
}

std::string listText(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", '" : "'") + names[i] + "'";
    return out + "]";
}

std::string linkColumn(const std::string& parent) { return "id_" + asciiLower(parent); }

// Quotes go from the two ends only, so "ab"c" becomes ab"c; a text of nothing but quotes becomes
// empty.
std::string stripQuotes(const std::string& value) {
    const auto first = value.find_first_not_of('"');
    if (first == std::string::npos) return {};
    return value.substr(first, value.find_last_not_of('"') - first + 1);
}

// An equality on a column with a value in its text form; an empty value
// is stored as nothing, so it is matched as empty.
persistence::ConditionPtr equality(persistence::Table& table, const std::string& column, const std::string& text) {
    if (text.empty()) return persistence::Condition::isEmpty(table.getName(), column);
    // The text itself is compared when the column is unknown or its type cannot read it.
    Value value(text);
    if (table.hasColumn(column)) {
        try {
            value = table.getColumnType(column)->fromString(text);
        } catch (const std::exception&) {
            // compared as text
        }
    }
    return persistence::Condition::equals(table.getName(), column, value);
}

// Carries out one import. The job, the database and the cards are held by reference and must
// outlive it, and run may be called once, since it moves result_ out.
class Run {
public:
    Run(const ImportJob& job, persistence::Database& database, const ImportCards& cards)
        : job_(job), database_(database), cards_(cards), order_(tablesToWrite(job)) {}

    ImportResult run(const ImportProgress& progress) {
        const auto start = std::chrono::steady_clock::now();
        const ImportSource& source = *job_.source;
        const std::size_t first = job_.options.fieldsAtFirstLine ? 1 : 0;
        // The sizes are unsigned, so with a heading expected but no rows a plain difference would
        // wrap around; 5 rows with a heading give 4.
        result_.dataRows = source.rows.size() > first ? source.rows.size() - first : 0;
        result_.failedLines = source.wrongFieldCount;
        result_.errors = source.errors;
        for (std::size_t r = first; r < source.rows.size(); ++r) {
            if (progress) {
                const std::size_t number = r - first + 1;
                const std::string table = order_.empty() ? std::string() : order_.front();
                progress(number, result_.dataRows,
                         format(_I("Importing %s %i of %i"), table, static_cast<std::int64_t>(number),
                                static_cast<std::int64_t>(result_.dataRows)));
            }
            // Without a recorded line number, the row's place counted from 1 stands in.
            writeRow(source.rows[r], r < source.lineNumbers.size() ? source.lineNumbers[r] : r + 1);
        }
        result_.duration = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        return std::move(result_);
    }

private:
    using Values = std::map<std::string, std::string>;

    // Handles one row: works out values and skipped tables, writes the tables without parents,
    // then the others as their parents get an id. `done` holds the tables that are settled,
    // `current` the ids this row may link to; a table in `done` without an id in `current` was
    // skipped, dropped or refused.
    void writeRow(const ImportRow& row, std::size_t lineNumber) {
        std::map<std::string, Values> values;
        std::set<std::string> skipped;
        for (const std::string& table : order_) {
            Values& v = values[table];
            for (const auto& [field, connection] : connectionsOf(job_, table))
                v[field] = connectedValue(connection, row, formulas_);
            // A table written because of its pair alone has no values, and passes since it has no
            // requirements.
            if (!requirementsMet(table, v)) skipped.insert(table);
        }
        // A table whose parent is skipped (or not written at all) is skipped too.
        for (bool changed = true; changed;) {
            // Repeated because a table may stand before its parent in the order. With C under B, B
            // under A and the order C, B, A, a skipped A takes B in the first pass and C in the
            // second.
            changed = false;
            for (const std::string& table : order_) {
                if (skipped.count(table)) continue;
                for (const auto& entry : description(table).parents)
                    for (const std::string& parent : entry)
                        if (skipped.count(parent) || !isWritten(parent)) {
                            if (skipped.insert(table).second) changed = true;
                        }
            }
        }
        for (const std::string& table : skipped) ++result_.skipped[table];

        std::map<std::string, std::int64_t> current;
        std::set<std::string> done(skipped.begin(), skipped.end());
        for (const std::string& table : order_) {
            if (done.count(table) || !description(table).parents.empty()) continue;
            done.insert(table);
            // Values of tables without parents go in as they are; those of the later tables lose
            // their outer quotes first.
            if (auto id = write(table, values[table], current, lineNumber)) current[table] = *id;
        }
        // Each pass writes the tables whose parents have their ids by now. Tables that wait on
        // each other never become ready, and the loop ends at the first pass that settles none.
        for (bool progressMade = true; progressMade;) {
            progressMade = false;
            for (const std::string& table : order_) {
                if (done.count(table)) continue;
                bool ready = true, parentMissing = false;
                for (const auto& entry : description(table).parents)
                    for (const std::string& parent : entry) {
                        if (current.count(parent)) continue;
                        ready = false;
                        // A parent that is done but has no id will not get one for this row.
                        if (done.count(parent)) parentMissing = true;
                    }
                if (parentMissing) {
                    done.insert(table);  // a parent was refused for this row
                    progressMade = true;
                    continue;
                }
                if (!ready) continue;
                done.insert(table);
                progressMade = true;
                Values cleaned;
                for (const auto& [field, value] : values[table]) cleaned[field] = stripQuotes(value);
                if (auto id = write(table, cleaned, current, lineNumber)) current[table] = *id;
            }
        }
    }

    // One non-empty value among its fields meets a requirement, so a group needs just one of them;
    // a table without requirements passes.
    bool requirementsMet(const std::string& table, const Values& values) const {
        for (const ImportRequirement& requirement : description(table).requirements) {
            bool any = false;
            for (const std::string& field : requirement.fields) {
                auto found = values.find(field);
                if (found != values.end() && !found->second.empty()) any = true;
            }
            if (!any) return false;
        }
        return true;
    }

    // Answers the id of the record for this row, found or new, or none when it was refused. Each
    // parent must have its id in `current` already, or at() throws.
    std::optional<std::int64_t> write(const std::string& tableName, const Values& values,
                                      const std::map<std::string, std::int64_t>& current, std::size_t lineNumber) {
        const ImportTableDescription& desc = description(tableName);
        persistence::Table& table = database_.getTableByName(tableName);
        const bool waits = !desc.parents.empty();
        persistence::ConditionList conditions;
        for (const ImportRequirement& requirement : desc.requirements)
            for (const std::string& field : requirement.fields) {
                auto found = values.find(field);
                // A field that is not connected does not narrow the search, but a connected one
                // with an empty value asks for an empty column.
                if (found == values.end()) continue;
                if (!waits && utf8CharacterCount(found->second) >= kLongValue) continue;
                conditions.push_back(equality(table, field, found->second));
            }
        for (const auto& entry : desc.parents)
            for (const std::string& parent : entry)
                conditions.push_back(persistence::Condition::equals(tableName, linkColumn(parent), Value(current.at(parent))));
        const std::string firstColumn = table.getColumnNames().empty() ? std::string() : table.getColumnNames().front();
        const std::vector<std::int64_t> matches = table.getIdList(conditions, firstColumn);
        // The first match stands in for a new record and is left as it is; writeRow links this
        // row's later tables to it.
        if (!matches.empty()) {
            result_.duplicates.push_back({tableName, matches.front(), firstRequirementValues(desc, values)});
            return matches.front();
        }
        ImportCard* card = cards_ ? cards_(tableName) : nullptr;
        // startNew comes last, so it is not called on a card that is missing or already editing.
        if (!card || card->isEditing() || !card->startNew()) {
            refuse(tableName, lineNumber);
            return std::nullopt;
        }
        for (const auto& [field, value] : values) {
            if (card->setField(field, value)) continue;
            // A refused value is tried again as its first character, so "Man" becomes "M". The
            // answer to this second try is not looked at, so a field refused twice does not stop
            // the record.
            if (!value.empty()) card->setField(field, cutUtf8(value, std::max<std::size_t>(1, leadLength(value))));
        }
        if (!desc.parents.empty())
            for (const std::string& parent : desc.parents.front()) card->setLink(linkColumn(parent), current.at(parent));
        std::optional<std::int64_t> stored;
        // Either failure leaves `stored` empty, so the record is also reported as refused below; a
        // failed batch first adds its own line for the lost records.
        try {
            stored = card->store();
        } catch (const persistence::BulkCommitError& e) {
            // Records of earlier rows that waited in the batch are gone too.
            result_.refused.push_back(format(_I("Line %d: %d records written before could not be committed: %s"),
                                             static_cast<std::int64_t>(lineNumber),
                                             static_cast<std::int64_t>(e.lostRecords()), std::string(e.what())));
        } catch (const std::exception& e) {
            debug("IMPORT: storing a record of", tableName, "failed:", e.what());
        }
        if (!stored) {
            card->abort();
            refuse(tableName, lineNumber);
            return std::nullopt;
        }
        ++result_.written[tableName];
        return stored;
    }

    // Bytes of the first character of UTF-8 text.
    static std::size_t leadLength(const std::string& text) {
        // The high bits of the first byte give the length: 0xC3 shifted by 5 is 6, so 2 bytes;
        // 0xE2 shifted by 4 is 0xE, so 3. The cast matters because a plain char may be negative
        // and would pass as below 0x80. The text must not be empty.
        const auto lead = static_cast<unsigned char>(text.front());
        return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    }

    void refuse(const std::string& table, std::size_t lineNumber) {
        result_.refused.push_back(format(_I("Line %d: %s refused the record"), static_cast<std::int64_t>(lineNumber), table));
    }

    // Takes the connected fields of the first requirement; an empty value still gets its place
    // between the commas.
    static std::string firstRequirementValues(const ImportTableDescription& desc, const Values& values) {
        if (desc.requirements.empty()) return {};
        std::string out;
        bool first = true;
        for (const std::string& field : desc.requirements.front().fields) {
            auto found = values.find(field);
            if (found == values.end()) continue;
            out += (first ? "" : ", ") + found->second;
            first = false;
        }
        return out;
    }

    const ImportTableDescription& description(const std::string& table) const {
        const ImportTableDescription* found = job_.description->find(table);
        if (!found) throw DescriptionError(format(_I("import-view.xml does not describe table %s"), table));
        return *found;
    }
    bool isWritten(const std::string& table) const { return std::find(order_.begin(), order_.end(), table) != order_.end(); }

    const ImportJob& job_;
    persistence::Database& database_;
    const ImportCards& cards_;
    const std::vector<std::string> order_;
    FormulaCache formulas_;
    ImportResult result_;
};

}  // namespace

bool hasAnyConnection(const ImportJob& job) {
    return std::any_of(job.connections.begin(), job.connections.end(), [](const auto& t) { return !t.second.empty(); });
}

// Answers the first failure in the order of the description, or none. It looks at connections, not
// values: a connected column may still be empty in some row, which Run tests for itself.
std::optional<ImportCheckFailure> checkImport(const ImportJob& job) {
    for (const ImportTableDescription& table : job.description->tables) {
        const Connections& connections = connectionsOf(job, table.table);
        if (connections.empty()) continue;
        for (const ImportRequirement& requirement : table.requirements) {
            const bool any = std::any_of(requirement.fields.begin(), requirement.fields.end(),
                                         [&](const std::string& f) { return connections.count(f) != 0; });
            if (!any)
                return ImportCheckFailure{format(_I("You did not connect %s in %s"), requirementsText(table.requirements), table.table),
                                          _I("Not enough connections")};
        }
        if (table.hasPair()) {
            for (const std::string& parent : table.parents.front())
                if (connectionsOf(job, parent).empty())
                    return ImportCheckFailure{
                        format(_I("You tried to make a %s but you did not make a %s"), table.table, listText(table.parents.front())),
                        _I("Not enough connections")};
        }
    }
    return std::nullopt;
}

// Tables with connections are written, and so is a table with neither connections nor requirements
// once both tables of its pair are. With connections for A and B alone, a table C with the pair A
// and B is written too, to hold the links.
std::vector<std::string> tablesToWrite(const ImportJob& job) {
    std::set<std::string> written;
    for (const ImportTableDescription& table : job.description->tables)
        if (!connectionsOf(job, table.table).empty()) written.insert(table.table);
    // Adding one table can complete the pair of another, so the search goes on until a pass adds
    // none.
    for (bool changed = true; changed;) {
        changed = false;
        for (const ImportTableDescription& table : job.description->tables) {
            if (written.count(table.table) || !table.requirements.empty() || !table.hasPair()) continue;
            const auto& pair = table.parents.front();
            if (written.count(pair[0]) && written.count(pair[1])) changed = written.insert(table.table).second || changed;
        }
    }
    // The set sorts by name, so the result is gathered again in the order of the description.
    std::vector<std::string> order;
    for (const ImportTableDescription& table : job.description->tables)
        if (written.count(table.table)) order.push_back(table.table);
    return order;
}

// checkImport is not called here, so its tests are up to the caller.
ImportResult runImport(const ImportJob& job, persistence::Database& database, const ImportCards& cards,
                       const ImportProgress& progress) {
    // The new records share transactions that commit in batches; the
    // run's own reads (duplicate tests) see them before they commit.
    std::optional<persistence::BulkWrite> batches(std::in_place, database, kImportBatches);
    Run run(job, database, cards);
    ImportResult result = run.run(progress);
    try {
        // Commits what still waits in the last batch. A failure becomes a line in the result, so
        // that what the run gathered is still returned.
        batches->commit();
    } catch (const persistence::BulkCommitError& e) {
        result.refused.push_back(format(_I("The last %d records could not be written: %s"),
                                        static_cast<std::int64_t>(e.lostRecords()), std::string(e.what())));
    }
    batches.reset();
    return result;
}

std::string importReportText(const ImportResult& result) {
    // The clock wraps after a day: 90000 seconds leave 3600 and read 01:00:00.
    const auto total = result.duration.count() % (24 * 3600);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
                  static_cast<int>(total % 60));
    std::string out;
    out += format(_I("Total time: %s"), std::string(clock)) + "\n\n";
    out += format(_I("Succesfull imports: %s"), static_cast<std::int64_t>(result.dataRows)) + "\n\n";
    for (const auto& [table, count] : result.skipped)
        if (count) out += format(_I("Skipped %d %s "), static_cast<std::int64_t>(count), table) + "\n\n";
    out += _I("Duplicate Cards:") + "\n";
    for (const ImportDuplicate& duplicate : result.duplicates) out += duplicate.table + ": " + duplicate.values + "\n";
    out += "\n";
    out += format(_I("Failed imports: %s"), static_cast<std::int64_t>(result.failedLines)) + "\n\n";
    for (const std::string& error : result.errors) out += error + "\n";
    // This section is left out when no record was refused.
    if (!result.refused.empty()) {
        out += "\n" + format(_I("Refused records: %s"), static_cast<std::int64_t>(result.refused.size())) + "\n\n";
        for (const std::string& line : result.refused) out += line + "\n";
    }
    return out;
}

void writeImportReport(const std::filesystem::path& path, const ImportResult& result) {
    const std::string text = importReportText(result);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk shows in the stream state tested next, as does a
    // file that could not be opened.
    out.close();
    if (!out) throw IOError(format(_I("Unable to write to file %s"), path.string()));
}

}  // namespace vexa::exchange

// The change log and the change stamps of the application's records.
//
// A table with a memo column `logboek` keeps a log of its record's life:
// every store puts an entry at the top ("CREATED" for a new record,
// "CHANGED" with one line per changed field for an edit) and a delete puts
// a "DELETED" entry there before the record is removed. The card captures
// its fields as FieldSnapshots when an edit starts and again before the
// store; the functions here turn those into the log text, so that the
// wording is tested without windows. Records also carry the text stamps
// `datum_aangemaakt` and `datum_gewijzigd`.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {
class Table;
}

namespace stdapp {

// One field of a card as the change log sees it: its value (for a relation
// field the referenced record's display text) and how it is logged.
struct FieldSnapshot {
    enum class Kind { Text, Memo, Number };  // Number: boolean, integer and currency fields
    vexa::Value value;
    Kind kind = Kind::Text;
    // Converts a value of a Number field into text; none uses Value::repr.
    std::shared_ptr<const vexa::persistence::Type> type;
};

// The card's enabled fields, in layout order.
using FieldSnapshots = std::vector<std::pair<std::string, FieldSnapshot>>;

// Who made a change: no employee for the guest login.
struct LogAuthor {
    std::optional<std::int64_t> employeeId;
    std::string employeeName;  // the first 15 characters of the login name
    std::string computerName;
};

// The settings log_memoveld and log_uitgebreid.
struct LogOptions {
    bool logMemoField = false;
    bool extended = false;
};

// The stamp in log entries: year/month/day hour:minutes:seconds with only
// minutes and seconds padded ("2008/3/7 9:05:02").
std::string changeLogStamp(const std::tm& time);
// The record stamps: "2008/03/07 09:05:02".
std::string changeStamp(const std::tm& time);
// Local time now.
std::tm localNow();

// The header of a new record's entry, ending in a line feed.
std::string createdEntry(const std::string& stamp, const LogAuthor& author);
// A changed record's entry: the header and one line per field of `now`
// whose value differs from the one in `before` (a field missing from
// `before` counts as having had no value).
std::string changedEntry(const std::string& stamp, const LogAuthor& author,
                         const std::map<std::string, FieldSnapshot>& before, const FieldSnapshots& now,
                         const LogOptions& options);
// `entry` above the old log, with a line feed between them.
std::string prependEntry(const std::string& entry, const std::string& oldLog);
// The delete entry above the old log, followed by an empty line.
std::string deletedLog(const std::string& stamp, const LogAuthor& author, const std::string& oldLog);

// Writes the delete entry into record `id` of `table` at once, when the
// table has a `logboek` column. Runs no card hook and takes no lock.
void writeDeleteEntry(vexa::persistence::Table& table, std::int64_t id, const std::string& stamp,
                      const LogAuthor& author);

// The login name of employee record `employeeId` in `employees` (the table
// Medewerker), cut to its first 15 characters; "" for none or a record that
// cannot be read.
std::string employeeName(vexa::persistence::Table& employees, std::optional<std::int64_t> employeeId);

// The values of `values` with `datum_gewijzigd` set to `stamp` and
// `datum_aangemaakt` set to it too when it has no value; columns the map
// lacks are left out.
void setChangeStamps(std::map<std::string, vexa::Value>& values, const std::string& stamp);

}  // namespace stdapp

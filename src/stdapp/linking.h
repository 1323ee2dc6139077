// Records linked to a card's record, without windows: the junction records
// that bulk linking of characteristics adds, counting and removing linked
// records, and the values a new record starts with. The card's linked-card
// commands (linkedcards in formviewstdapp) open the dialogs and call these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Database;
class Table;
}  // namespace vexa::persistence

namespace stdapp {

// Every column of `table` at its type's default value.
vexa::persistence::ValuesMap defaultValues(const vexa::persistence::Table& table);

// The number of live records of `table` whose `column` equals `id`.
std::int64_t getRefereeCount(vexa::persistence::Database& database, const std::string& table, std::int64_t id,
                             const std::string& column);
// Removes every live record of `table` whose `column` equals `value`
// directly (no card hooks); answers how many.
std::int64_t deleteAllRecordsWithValueFromTable(vexa::persistence::Database& database, const std::string& table,
                                                const std::string& column, const vexa::Value& value);

// Where bulk linking shows how far it is. update answers false once the
// user has asked to stop.
class LinkProgress {
public:
    virtual ~LinkProgress() = default;
    virtual bool update(int done, const std::string& text) = 0;
};

// The tables and columns of one bulk linking: the junction table (such as
// Kenmerk_Koppeling) links a characteristic to a holder (a person,
// organisation or position).
struct CharacteristicLink {
    std::string junctionTable;
    std::string characteristicTable;
    std::string holderTable;
    std::string junctionDisplayColumn;  // "<holder> - <characteristic>"
    std::string characteristicColumn;
    std::string holderColumn;
    std::string holderDisplayColumn;    // the holder's column shown in the display text
};

struct LinkCount {
    int added = 0;
    int failed = 0;
    bool aborted = false;
};

// Adds one junction record per holder id, in order, with the comment and
// memo given (none without); a holder that cannot be linked is counted and
// skipped. Stops when the progress says so; records added stay.
LinkCount linkCharacteristics(vexa::persistence::Database& database, const CharacteristicLink& link,
                              std::int64_t characteristicId, const std::vector<std::int64_t>& holderIds,
                              const vexa::Value& comment, const vexa::Value& memo, LinkProgress& progress);

}  // namespace stdapp

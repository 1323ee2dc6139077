// The application's counters, kept in the database.
//
// Single counters (Volgnummer_Persoon, Volgnummer_Instantie,
// Volgnummer_Project, Volgnummer_Algemeen) are tables of one record whose
// `nummer` is the next number to hand out; named counters (Volgnummer) hold
// in `nummer` the last number handed out, as text of digits. Every number is
// taken in the database in one step, so two workstations taking numbers at
// the same moment never get the same one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stdapp/refusal.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Table;
}

namespace stdapp::volgnummer {

inline constexpr const char* kSingleCounterTables[] = {"Volgnummer_Algemeen", "Volgnummer_Persoon",
                                                       "Volgnummer_Instantie", "Volgnummer_Project"};

// The record of a single counter table that is used: the first in `nummer`
// order (an empty `nummer` counts as 1), after adding one with 1 when the
// table is empty. Of workstations finding it empty at the same moment,
// exactly one adds.
std::int64_t singleCounterRecord(vexa::persistence::Table& counters);

// Hands out the next number of a single counter table and moves it on.
std::int64_t takeSingleNumber(vexa::persistence::Table& counters);

// Hands out the next number of named counter `id` (last number plus one)
// and stores it as the last. ValueError when the counter holds no whole
// number.
std::int64_t takeNamedNumber(vexa::persistence::Table& namedCounters, std::int64_t id);

using stdapp::Refusal;

// Why a named counter with these values cannot be stored, if it cannot.
std::optional<Refusal> checkNamedCounter(const vexa::persistence::ValuesMap& values);

// The error of a single counter table that would no longer hold exactly
// one record ("There must be exactly one person sequence number"), or none
// for any other table.
std::optional<std::string> singleCounterMessage(const std::string& table);
// Whether a new record may be stored in / the record deleted from a single
// counter table that holds `size` records.
bool mayAddSingleCounter(std::int64_t size);
bool mayDeleteSingleCounter(std::int64_t size);

}  // namespace stdapp::volgnummer

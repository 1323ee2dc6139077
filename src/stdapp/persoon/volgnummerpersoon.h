// The counter of person sequence numbers: the record of `Volgnummer_Persoon`
// that holds the next number, taken and advanced in the database in one
// step (stdapp/volgnummer/counters.h), so two workstations that take one at
// the same moment get different numbers.
#pragma once

#include <cstdint>

namespace vexa::persistence {
class Database;
}

namespace stdapp::persoon {

// The counter's value (1 for a counter without one, and for an empty table,
// which gets a counter of 1 first); the counter is stored one higher before
// this returns.
std::int64_t takeVolgnummerPersoon(vexa::persistence::Database& database);

}  // namespace stdapp::persoon

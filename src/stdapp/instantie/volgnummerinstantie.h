// The counter of organisation sequence numbers: the record of
// `Volgnummer_Instantie` that holds the next number, taken and advanced in
// the database in one step (stdapp/volgnummer/counters.h).
#pragma once

#include <cstdint>

namespace vexa::persistence {
class Database;
}

namespace stdapp::instantie {

// The counter's value (1 for a counter without one, and for an empty table,
// which gets a counter of 1 first); the counter is stored one higher before
// this returns.
std::int64_t takeVolgnummerInstantie(vexa::persistence::Database& database);

}  // namespace stdapp::instantie

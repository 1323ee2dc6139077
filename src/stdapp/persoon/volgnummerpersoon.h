// The counter of person sequence numbers: the record of `Volgnummer_Persoon`
// that holds the next number. Taking a number reads and advances the
// counter under its record lock, so two workstations that take one at the
// same moment get different numbers.
//
// The persons card takes its numbers through this function; when the
// shared counters of all numbered tables take over, only this file changes.
#pragma once

#include <cstdint>

namespace vexa::persistence {
class Database;
}

namespace stdapp::persoon {

// The counter's value (1 for a counter without one, and for an empty table,
// which gets a counter of 1 first); the counter is stored one higher before
// this returns. VexaError when the counter's lock stays taken by another
// workstation for more than a few seconds.
std::int64_t takeVolgnummerPersoon(vexa::persistence::Database& database);

}  // namespace stdapp::persoon

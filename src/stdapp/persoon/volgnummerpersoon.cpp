/*
 * Hands the Volgnummer_Persoon table to the shared counter code, which takes the number and
 * advances the counter.
 */
#include "stdapp/persoon/volgnummerpersoon.h"

#include "stdapp/volgnummer/counters.h"
#include "vexa/persistence/database.h"

namespace stdapp::persoon {

std::int64_t takeVolgnummerPersoon(vexa::persistence::Database& database) {
    return volgnummer::takeSingleNumber(database.getTableByName("Volgnummer_Persoon"));
}

}  // namespace stdapp::persoon

/*
 * Takes the next organisation sequence number by handing the counter table to the routine shared
 * with other counters.
 */
#include "stdapp/instantie/volgnummerinstantie.h"

#include "stdapp/volgnummer/counters.h"
#include "vexa/persistence/database.h"

namespace stdapp::instantie {

std::int64_t takeVolgnummerInstantie(vexa::persistence::Database& database) {
    return volgnummer::takeSingleNumber(database.getTableByName("Volgnummer_Instantie"));
}

}  // namespace stdapp::instantie

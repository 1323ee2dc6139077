#include "stdapp/persoon/volgnummerpersoon.h"

#include <chrono>
#include <thread>

#include "vexa/core/errors.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::persoon {

using vexa::persistence::Table;

namespace {

constexpr const char* kTable = "Volgnummer_Persoon";

// The id of the counter record, adding one of 1 to an empty table. When two
// workstations add one at the same moment, the one with the lowest id is the
// counter and the other adder removes its own.
std::int64_t counterId(Table& table) {
    auto ids = table.getIdList({}, "id", true);
    if (!ids.empty()) return ids.front();
    const std::int64_t added = table.addObject({{"nummer", vexa::Value(1)}})->getId();
    ids = table.getIdList({}, "id", true);
    if (ids.front() != added) table.removeObjectById(added);
    return ids.front();
}

}  // namespace

std::int64_t takeVolgnummerPersoon(vexa::persistence::Database& database) {
    Table& table = database.getTableByName(kTable);
    const std::int64_t id = counterId(table);
    // Other workstations hold the lock only between a read and a write.
    bool locked = false;
    for (int attempt = 0; attempt < 200 && !locked; ++attempt) {
        locked = table.lockRecord(id).acquired;
        if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!locked) throw vexa::VexaError("the person sequence counter stays locked by another workstation");
    try {
        table.removeFromCache(id);  // another workstation may have advanced it
        auto counter = table.getObjectById(id);
        const vexa::Value current = counter->get("nummer");
        const std::int64_t nummer = current.isInt() ? current.asInt() : 1;
        counter->set("nummer", vexa::Value(nummer + 1));
        table.updateObject(*counter);
        table.releaseRecord(id);
        return nummer;
    } catch (...) {
        table.releaseRecord(id);
        throw;
    }
}

}  // namespace stdapp::persoon

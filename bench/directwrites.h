// The direct side's writes of persons: hand-written SQL on the Firebird
// layer doing what the program's record store does for an add and a store,
// so that the ids and versions stay as safe across workstations: the id
// from the table's counter row and the record in one transaction, or the
// counter row locked and every column updated; the version the table's
// highest plus one. Values are bound as stored values.
#pragma once

#include <cstdint>

#include "programdatabase.h"
#include "vexa/core/value.h"
#include "vexa/persistence/firebird/statement.h"

namespace tessivo::bench {

class DirectWrites {
public:
    // Prepares the statements on the suite database's direct connection.
    explicit DirectWrites(ProgramDatabase& db);

    // Adds a person (stored values in ProgramDatabase::personColumns()
    // order), committed; answers its id.
    std::int64_t add(const vexa::ValueList& stored);
    // Stores every column of person `id`, committed; answers the new version.
    std::int64_t store(std::int64_t id, vexa::ValueList stored);
    // The stored values of person `id`, in a read-only transaction.
    vexa::ValueList read(std::int64_t id);

private:
    ProgramDatabase& db_;
    vexa::fb::Statement nextId_, lockCounter_, insert_, update_, select_;
};

}  // namespace tessivo::bench

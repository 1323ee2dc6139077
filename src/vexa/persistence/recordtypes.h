// Small types that the record store, tables and record objects share.
#pragma once

#include <map>
#include <string>

#include "vexa/core/value.h"

namespace vexa::persistence {

// Described column name -> value (stored values for the record store,
// program values for tables and record objects).
using ValuesMap = std::map<std::string, Value>;

// The answer of lockRecord: whether this workstation now holds the lock, and
// the holder text of whoever held it before (empty when it was free).
struct LockAnswer {
    bool acquired = false;
    std::string holder;
    bool operator==(const LockAnswer&) const = default;
};

}  // namespace vexa::persistence

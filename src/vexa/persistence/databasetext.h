// Small text helpers of the database code.
#pragma once

#include <string>
#include <vector>

#include "vexa/core/value.h"

namespace vexa::persistence {

inline std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// A text the database answered: Bytes for the NONE character set, text for
// the system tables' own, None (NULL) as the empty text. Names in system
// tables come padded; callers trim them.
inline std::string textOf(const Value& v) {
    if (v.isBytes()) return v.asBytes().data;
    if (v.isText()) return v.asText();
    return {};
}

}  // namespace vexa::persistence

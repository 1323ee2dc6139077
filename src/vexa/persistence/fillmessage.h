// Filling a translated message whose arguments are already in their shown
// form (values quoted by the caller where the message says %r).
#pragma once

#include <initializer_list>
#include <string>

#include "vexa/core/textformat.h"

namespace vexa::persistence {

inline std::string fillMessage(const std::string& format, std::initializer_list<std::string> args) {
    return formatTexts(format, std::vector<std::string>(args));
}

}  // namespace vexa::persistence

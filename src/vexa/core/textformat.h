// Filling the placeholders of a (translated) message text. Message texts keep
// their printf-style placeholders because the catalogue's keys contain them:
// %s (string form), %i and %d (whole number), %r (quoted literal form of a
// Value) and %% (a percent sign). Missing arguments leave the placeholder as
// it stands; surplus arguments are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vexa/core/value.h"

namespace vexa {

std::string formatText(std::string_view pattern, const std::vector<Value>& args);

// The same with arguments already in their shown form: every placeholder
// takes the next text as it stands.
std::string formatTexts(std::string_view pattern, const std::vector<std::string>& args);

template <typename... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return formatText(pattern, std::vector<Value>{Value(args)...});
}

}  // namespace vexa

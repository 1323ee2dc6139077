// Filling a translated message: its "%r" and "%s" markers are replaced by
// the arguments in order. Messages are translated as formats first and
// filled afterwards, so a translation may not reorder the markers.
#pragma once

#include <initializer_list>
#include <string>

namespace vexa::persistence {

inline std::string fillMessage(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool marker = format[i] == '%' && i + 1 < format.size() &&
                            (format[i + 1] == 'r' || format[i + 1] == 's');
        if (marker && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace vexa::persistence

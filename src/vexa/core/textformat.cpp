#include "vexa/core/textformat.h"

namespace vexa {

std::string formatText(std::string_view pattern, const std::vector<Value>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        char spec = pattern[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (spec != 's' && spec != 'i' && spec != 'd' && spec != 'r') {
            out += c;
            continue;
        }
        if (next >= args.size()) {
            out += c;
            continue;
        }
        const Value& v = args[next++];
        out += spec == 'r' ? v.repr() : v.str();
        ++i;
    }
    return out;
}

}  // namespace vexa

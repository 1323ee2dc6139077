/*
 * Both public functions run the same single pass and differ only in how an argument becomes text.
 * Inserted text is not scanned again, so a percent sign inside an argument stays as it is.
 */
#include "vexa/core/textformat.h"

namespace vexa {

namespace {

// Walks the pattern; `fill(index, spec)` gives the text of argument `index`
// for the placeholder letter `spec`.
template <typename Fill>
std::string fillPlaceholders(std::string_view pattern, std::size_t count, Fill fill) {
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
        // Only the percent sign is copied; the next round copies the letter, so "%x" survives and
        // uses up no argument.
        if (spec != 's' && spec != 'i' && spec != 'd' && spec != 'r') {
            out += c;
            continue;
        }
        // "%s of %s" with the single argument 3 gives "3 of %s".
        if (next >= count) {
            out += c;
            continue;
        }
        out += fill(next++, spec);
        ++i;
    }
    return out;
}

}  // namespace

std::string formatText(std::string_view pattern, const std::vector<Value>& args) {
    return fillPlaceholders(pattern, args.size(), [&](std::size_t i, char spec) {
        // Only 'r' changes the form; a text given for %d is inserted unchecked.
        return spec == 'r' ? args[i].repr() : args[i].str();
    });
}

std::string formatTexts(std::string_view pattern, const std::vector<std::string>& args) {
    return fillPlaceholders(pattern, args.size(), [&](std::size_t i, char) { return args[i]; });
}

}  // namespace vexa

/*
 * Works out, on plain strings, what the field controls complete, cut, accept or open. Positions
 * arrive as character counts and byteOffset turns them into byte offsets before a string is cut,
 * so a cut never splits a well-formed character. Comparisons go through foldCase, which decodes,
 * lowers and encodes one character at a time. Nothing here keeps state between calls.
 */
#include "vexa/gui/fields/fieldrules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "vexa/core/text.h"

namespace vexa::gui {

namespace {

// The byte offset of character `index` (the size when beyond the end). A
// continuation byte never starts a character, so invalid UTF-8 still counts
// every stray byte once.
std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    // Each round takes one byte and then its continuation bytes. In "aéb", index 2 gives offset 1
    // after the "a" and 3 after the two bytes of "é".
    for (std::size_t n = 0; offset < text.size() && n < index; ++n) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
    }
    return offset;
}

// Decodes one character at `pos` and advances past it; a malformed byte
// stands for itself.
char32_t decode(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) gets 0 like ASCII, and so does a character cut off by the end of the text, which keeps
    // the reads below in range.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || pos + extra >= text.size()) {
        ++pos;
        return lead;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return lead;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return c;
}

// Writes the shortest UTF-8 form, six bits to each continuation byte: 0xE9 becomes 0xC3 0xA9.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t lowerCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1, except the multiplication sign
    if (c >= 0x100 && c <= 0x137) return c | 1;     // Latin Extended-A: pairs, capital even
    // The capitals are odd in this stretch, so setting the low bit would leave them as they are;
    // 0x139 becomes 0x13A instead.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    // This capital's small form lies back in Latin-1, outside the pairs around it.
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
    // These sixteen capitals lie 0x50 before their small letters (0x401 becomes 0x451), the main
    // alphabet below only 0x20.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string firstCharacters(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, byteOffset(text, count)));
}

std::string replaceCharacters(std::string_view text, std::size_t from, std::size_t to, std::string_view inserted) {
    // A selection may come in either direction. Both offsets are then taken from the unchanged
    // text: "12345" with 1 to 3 replaced by "9" gives "1945".
    if (to < from) std::swap(from, to);
    const std::size_t a = byteOffset(text, from);
    const std::size_t b = byteOffset(text, to);
    std::string out(text.substr(0, a));
    out += inserted;
    out += text.substr(b);
    return out;
}

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = decode(text, pos);
        const char32_t lower = lowerCase(c);
        // A stray byte of malformed UTF-8 stays as it is.
        const bool stray = pos - start == 1 && c >= 0x80;
        // Without the stray test a lone byte 0xC9 would be lowered to 0xE9 and written as two
        // bytes.
        if (lower == c || stray) out.append(text.substr(start, pos - start));
        else encode(lower, out);
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return foldCase(text).starts_with(foldCase(prefix));
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The keys are folded copies, while the pointers lead back to the caller's strings, so the answer
// has the stored spelling. For "be" among "Gent", "Berlin" and "bergen" the sorted keys start with
// "bergen": the answer is that word with characters 2 to 6 selected. The stable sort lets choices
// that differ only in case keep their list order.
std::optional<Completion> completeFromChoices(const std::vector<std::string>& choices, const std::string& typed) {
    if (typed.empty()) return std::nullopt;
    std::vector<std::pair<std::string, const std::string*>> sorted;
    sorted.reserve(choices.size());
    for (const std::string& choice : choices) sorted.emplace_back(foldCase(choice), &choice);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string folded = foldCase(typed);
    for (const auto& [key, choice] : sorted) {
        if (!key.starts_with(folded)) continue;
        return Completion{*choice, utf8CharacterCount(typed), utf8CharacterCount(*choice)};
    }
    return std::nullopt;
}

bool containsIgnoringCase(const std::vector<std::string>& choices, std::string_view word) {
    const std::string folded = foldCase(word);
    return std::any_of(choices.begin(), choices.end(),
                       [&](const std::string& choice) { return foldCase(choice) == folded; });
}

std::optional<std::string> backspaceCut(std::string_view text, std::size_t caret) {
    // The zero test also keeps caret - 1 from wrapping round. In "Bergen" a caret at 3 leaves
    // "Be"; at 6 there is no cut.
    if (caret == 0 || caret >= utf8CharacterCount(text)) return std::nullopt;
    return firstCharacters(text, caret - 1);
}

LocalDateTime localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string memoDateLine(const LocalDateTime& when, const std::string& shortName) {
    char stamp[64];
    // Day, month, hour and minute are padded to two digits: 5 March 2024, 9:07, with the name "AB"
    // gives "05-03-2024 09:07 AB - " and the line break.
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d", when.day, when.month, when.year, when.hour,
                  when.minute);
    std::string line = stamp;
    if (!shortName.empty()) line += " " + shortName;
    return line + " - \n";
}

std::optional<std::string> webAddressToOpen(const std::string& address) {
    if (!isAscii(address)) return std::nullopt;
    // Only the test uses the folded copy; the address goes out in its own spelling, since the case
    // of a path can matter.
    const std::string folded = foldCase(address);
    if (folded.starts_with("http://") || folded.starts_with("https://")) return address;
    return "http://" + address;
}

bool isPartialInteger(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    // An empty rest passes, which lets in "" and a lone minus. Only one minus was removed, so "--"
    // and "1-2" fail. Length and range are not checked.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool acceptsIntegerInput(std::string_view current, std::size_t from, std::size_t to, std::string_view inserted) {
    // The whole resulting text is judged, not the insertion alone: a minus put into "12" is taken
    // at 0 but refused at 1.
    return isPartialInteger(replaceCharacters(current, from, to, inserted));
}

}  // namespace vexa::gui

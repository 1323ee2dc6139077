/*
 * Decides whether a database's version is too new for the program, comparing the first three parts
 * as numbers from left to right. A version that cannot be split that way counts as acceptable.
 */
#include "vexa/app/versioncheck.h"

#include <charconv>
#include <optional>
#include <vector>

namespace vexa::app {

namespace {

// The first three parts as numbers, or nothing when there are fewer than
// three or one of them is not a number.
std::optional<std::vector<long long>> firstThreeParts(const std::string& version) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = version.find('.', start);
        // For the last part `dot` is npos, and the huge length makes substr take the rest.
        // "4.10.2" gives "4", "10" and "2".
        parts.push_back(version.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    std::vector<long long> numbers;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& p = parts[i];
        long long n = 0;
        auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
        // from_chars stops at the first character that does not fit, so "3b" is caught by the end
        // check; a number too large for long long is caught by `ec`.
        if (p.empty() || ec != std::errc() || ptr != p.data() + p.size()) return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

}  // namespace

bool databaseVersionIsOk(const std::string& databaseVersion, const std::string& programVersion) {
    auto db = firstThreeParts(databaseVersion);
    auto program = firstThreeParts(programVersion);
    if (!db || !program) return true;
    for (std::size_t i = 0; i < 3; ++i) {
        // The first difference decides: database 4.10.0 against program 4.9.7 compares 10 with 9
        // and is refused.
        if ((*db)[i] != (*program)[i]) return (*db)[i] < (*program)[i];
    }
    return true;
}

}  // namespace vexa::app

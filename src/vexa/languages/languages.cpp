/*
 * Keeps the active language in one atomic value and looks texts up in the catalogue it selects, so
 * a change of language takes effect from the next translation on.
 */
#include "vexa/languages/languages.h"

#include <atomic>

namespace vexa {

namespace {
std::atomic<Language> g_language{Language::English};
const Catalogue kEmpty;
}  // namespace

Catalogue catalogueOf(const std::vector<std::pair<const char*, const char*>>& pairs) {
    Catalogue c;
    // Assignment lets a later pair overwrite an earlier one with the same key, where insert would
    // keep the first.
    for (const auto& [en, nl] : pairs) c[en] = nl;
    return c;
}

const Catalogue& dutchCatalogue() {
    static const Catalogue catalogue = catalogueOf(dutchCataloguePairs());
    return catalogue;
}

Language activeLanguage() { return g_language.load(); }
void setActiveLanguage(Language language) { g_language.store(language); }

const Catalogue& activeCatalogue() {
    return activeLanguage() == Language::Dutch ? dutchCatalogue() : kEmpty;
}

std::string translate(std::string_view english) {
    const Catalogue& c = activeCatalogue();
    auto it = c.find(std::string(english));
    return it == c.end() ? std::string(english) : it->second;
}

}  // namespace vexa

std::string _I(std::string_view english) { return vexa::translate(english); }

/*
 * Picks the user-interface language at start and can write that choice to a file. chooseLanguage
 * tries the language file first and the locale name second, and chooseLanguageAtStart makes the
 * result active. The help path follows the active language.
 */
#include "vexa/languages/languagechoice.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vexa/core/atomicfile.h"
#include "vexa/core/logger.h"

namespace vexa {

namespace {

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\v\f";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // Both ends are inclusive, hence the + 1: for " ab\n" first is 1, last is 2 and the length is
    // 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::optional<Language> readLanguageFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    const std::string name = trimmed(content.str());
    if (name == kDutchCatalogueName) return Language::Dutch;
    if (name == kEnglishCatalogueName) return Language::English;
    return std::nullopt;
}

std::string systemLocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next one is tried.
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return {};
}

Language chooseLanguage(const std::filesystem::path& file, const std::string& localeName) {
    if (std::optional<Language> named = readLanguageFile(file)) return *named;
    debug("no language file found, generating new one according to current locale: " +
          (localeName.empty() ? std::string("None") : localeName));
    // Only the start is compared, so "nl_BE.UTF-8" gives Dutch; an empty name gives English.
    return localeName.rfind("nl", 0) == 0 ? Language::Dutch : Language::English;
}

Language chooseLanguageAtStart() {
    Language language = chooseLanguage("lang", systemLocaleName());
    setActiveLanguage(language);
    return language;
}

bool writeLanguageFile(Language language, const std::filesystem::path& file) {
    try {
        replaceFileContents(file, language == Language::Dutch ? kDutchCatalogueName : kEnglishCatalogueName);
    } catch (const std::exception& e) {
        // A failed write is only logged and answered with false, so the caller can carry on.
        debug("writeLanguageFile(): can't write", file, e);
        return false;
    }
    return true;
}

std::string helpPath() { return helpPathFor(activeLanguage()); }

std::string helpPathFor(Language language) {
    return language == Language::Dutch ? "./help" : "./help/helpbestand-EN";
}

}  // namespace vexa

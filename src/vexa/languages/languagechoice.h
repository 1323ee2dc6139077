// Choosing the translation catalogue at start. The "lang" file in the
// working directory names the catalogue ("vexa.languages.nederlands" or
// "vexa.languages.english"); without a usable file the system's locale
// decides, and no file is written. The help directory follows the choice.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "vexa/languages/languages.h"

namespace vexa {

// The catalogue named by the language file at `file` (surrounding
// whitespace ignored), or none when the file is missing, unreadable or names
// no known catalogue.
std::optional<Language> readLanguageFile(const std::filesystem::path& file);

// The system's default locale name as the C library would take it from the
// environment (LC_ALL, then LC_MESSAGES, then LANG); empty when none is set.
std::string systemLocaleName();

// The catalogue for the language file at `file`, falling back on
// `localeName` (logging that it does): "nl..." gives Dutch, anything else
// English.
Language chooseLanguage(const std::filesystem::path& file, const std::string& localeName);

// Chooses with the "lang" file in the working directory and the system's
// locale, and makes that catalogue active. Called once at start.
Language chooseLanguageAtStart();

// Writes the language file naming the catalogue of `language`; answers
// whether it was written.
bool writeLanguageFile(Language language, const std::filesystem::path& file = "lang");

// The help directory for the active catalogue: "./help" for Dutch,
// "./help/helpbestand-EN" otherwise.
std::string helpPath();
std::string helpPathFor(Language language);

}  // namespace vexa

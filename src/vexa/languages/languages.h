// Translation of user-interface texts. Every text a user sees is written in
// English in the code and passed through _I, which looks it up in the active
// catalogue: the English catalogue is empty, the Dutch one maps English texts
// to Dutch. A text without an entry is shown as it stands.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vexa {

using Catalogue = std::unordered_map<std::string, std::string>;

enum class Language { Dutch, English };

// Dotted catalogue names as the "lang" file holds them.
inline constexpr const char* kDutchCatalogueName = "vexa.languages.nederlands";
inline constexpr const char* kEnglishCatalogueName = "vexa.languages.english";

// The pairs of the Dutch catalogue in their written order; a key that occurs
// twice takes the later translation.
const std::vector<std::pair<const char*, const char*>>& dutchCataloguePairs();
// A catalogue of `pairs` in their order: a key that occurs twice takes the
// later translation.
Catalogue catalogueOf(const std::vector<std::pair<const char*, const char*>>& pairs);
const Catalogue& dutchCatalogue();

Language activeLanguage();
void setActiveLanguage(Language language);
const Catalogue& activeCatalogue();

std::string translate(std::string_view english);

}  // namespace vexa

// Translates an English user-interface text; the text itself when the active
// catalogue has no entry. Translate the format first, then fill in values.
std::string _I(std::string_view english);

// Marks a literal that is translated later with _I (texts in tables), so the
// catalogue check finds it.
constexpr const char* _N(const char* english) { return english; }

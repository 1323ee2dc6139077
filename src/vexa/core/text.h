// Small text helpers used throughout the program, written once.
//
// Texts are UTF-8 `std::string`s everywhere. Case folding here is ASCII
// only: names of tables, columns, settings, privileges and sheets are ASCII
// identifiers, and folding the bytes of a multi-byte character one by one
// would corrupt it. Letters outside ASCII are left as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// The blanks `trim` removes by default: space, tab, CR, LF, FF, VT.
inline constexpr std::string_view kBlanks = " \t\r\n\f\v";

// `text` without leading and trailing characters of `blanks`.
std::string trim(std::string_view text, std::string_view blanks = kBlanks);

// ASCII letters folded to lower or upper case; every other byte unchanged.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
// Equal when folded to lower case (ASCII).
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Number of characters (code points) of strict UTF-8: no overlong forms,
// no surrogates, nothing above U+10FFFF. Nothing when the bytes are not
// UTF-8.
std::optional<std::size_t> utf8Length(std::string_view text);

// Number of characters of text taken to be UTF-8, without checking it:
// every byte that does not continue a character counts one. Suits widths,
// caret positions and counts of text the program made itself.
std::size_t utf8CharacterCount(std::string_view text);

// The longest start of `text` of at most `bytes` bytes that does not end
// inside a character.
std::string cutUtf8(std::string_view text, std::size_t bytes);

// Appends code point `cp` in UTF-8. A code point above U+10FFFF or a
// surrogate is written as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace vexa

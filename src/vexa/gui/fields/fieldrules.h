// The rules of the field controls that need no window: completing a typed
// word from a choice list, the Backspace cut of the combo field, the date
// line of the memo field, the address a web-address field opens and the
// input filter of the integer field. The windows in this folder call them;
// keeping them here lets them be tested without a display.
//
// Texts are UTF-8. Positions and lengths that a text control uses (caret,
// selection) count characters (code points), not bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::gui {

// ---- texts ----------------------------------------------------------------

// The first `count` characters of a UTF-8 text (all of it when shorter).
std::string firstCharacters(std::string_view text, std::size_t count);
// The text with the characters from `from` to `to` (end excluded) replaced
// by `inserted`; positions beyond the end count as the end.
std::string replaceCharacters(std::string_view text, std::size_t from, std::size_t to, std::string_view inserted);
// A form for comparing without regard to case: upper-case letters of the
// Latin, Greek and Cyrillic alphabets become lower case, all else stays.
std::string foldCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Whether every byte is a 7-bit character.
bool isAscii(std::string_view text);

// ---- combo field ----------------------------------------------------------

// A completed word: the choice as stored, with the completed remainder
// (characters selectFrom to selectTo) to be selected.
struct Completion {
    std::string text;
    std::size_t selectFrom = 0;
    std::size_t selectTo = 0;
    bool operator==(const Completion&) const = default;
};

// The first of `choices`, in order compared without regard to case, that
// starts with `typed` (also without regard to case); nothing for an empty
// `typed` or when none does.
std::optional<Completion> completeFromChoices(const std::vector<std::string>& choices, const std::string& typed);

// Whether `word` is one of `choices`, compared without regard to case.
bool containsIgnoringCase(const std::vector<std::string>& choices, std::string_view word);

// The Backspace rule: with the caret (in characters) inside the text, the
// text is cut to what precedes the character before the caret. Nothing when
// the caret is at the end (Backspace then works as usual) or at the start
// (there is no character before it, and cutting would lose the whole text).
std::optional<std::string> backspaceCut(std::string_view text, std::size_t caret);

// ---- memo field -----------------------------------------------------------

// A local date and time to the minute.
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};
// The clock's local date and time now.
LocalDateTime localNow();

// The line the memo field's "Insert current date" puts in front of the text:
// "DD-MM-YYYY HH:MM", a blank and the short name when there is one, then
// " - " and a line break.
std::string memoDateLine(const LocalDateTime& when, const std::string& shortName);

// ---- web-address field ----------------------------------------------------

// The address the web-address field asks the desktop to open: the address
// with "http://" in front unless it starts with "http://" or "https://"
// (in any case), so that only web pages are ever opened; nothing when the
// address cannot be written in ASCII.
std::optional<std::string> webAddressToOpen(const std::string& address);

// ---- integer field --------------------------------------------------------

// Whether a text may stand in an integer entry while it is typed: empty, a
// minus sign alone, or digits with an optional leading minus sign.
bool isPartialInteger(std::string_view text);
// Whether the integer entry takes `inserted` (a typed character or pasted
// text) in place of the characters from `from` to `to` of `current`: only
// when the content stays a partial integer, so letters never get in.
bool acceptsIntegerInput(std::string_view current, std::size_t from, std::size_t to, std::string_view inserted);

}  // namespace vexa::gui

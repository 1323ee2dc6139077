// The note filter without windows: the filter keys, the conditions a filter
// puts on a card's note list, "notes of today", and the check of the
// advanced filter dialog (findNoteDialog).
//
// A filter is a key and two optional due-date bounds. Both bounds include
// their own day: the till bound becomes "datum_af before the day after", the
// from bound "datum_af after the day before", so a note without a due date
// never passes a bound.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "stdapp/refusal.h"
#include "vexa/persistence/conditions.h"

namespace stdapp::notitie {

// Filter keys, used between the filter menu, the dialog and the filter.
inline constexpr const char* kFilterAlle = "Alle";
inline constexpr const char* kFilterAlleBehalveAfgerond = "AlleBehalveAfgerond";

// A date as the filter dialog hands it over: year, month and day as texts.
struct DateParts {
    std::string year, month, day;
    bool operator==(const DateParts&) const = default;
};
using OptionalDate = std::optional<DateParts>;

// "YYYY/MM/DD" (a date field's text) split; none for an empty text.
// ValueError when it is no calendar date.
OptionalDate datePartsFromText(const std::string& text);
// The date of `time`.
DateParts datePartsOf(const std::tm& time);

// The conditions one filter adds; each may be none.
struct NoteFilterConditions {
    vexa::persistence::ConditionPtr status;
    vexa::persistence::ConditionPtr from;
    vexa::persistence::ConditionPtr till;
};

// The conditions of filter `key` with the due-date bounds: "Onafgerond",
// "Afgerond" and "Mee bezig" ask that status, "AlleBehalveAfgerond" any
// status but "Afgerond", any other key none. ValueError for a bound that is
// no calendar date.
NoteFilterConditions noteFilterConditions(const std::string& key, const OptionalDate& from,
                                          const OptionalDate& till);

// The filter "notes of today": unfinished notes due `today` or earlier.
NoteFilterConditions notesOfToday(const std::tm& today);

// The advanced filter's answer.
struct NoteFilterAnswer {
    std::string key = kFilterAlle;
    OptionalDate from;
    OptionalDate till;
};

// The keys the dialog offers, the first one preselected.
const std::vector<std::string>& noteFilterDialogKeys();

// Why the dialog cannot close with these dates, if it cannot: a from date
// after the till date.
std::optional<Refusal> checkNoteFilterDates(const OptionalDate& from, const OptionalDate& till);

// One entry of the filter button's menu: its text, the filter key and the
// word the button shows after "Filter: " (English; translated when shown).
// The advanced entry has no key: it opens the dialog.
struct NoteFilterMenuEntry {
    const char* text;
    const char* key;
    const char* label;
};
const std::vector<NoteFilterMenuEntry>& noteFilterMenu();

// The button label for the word `label`: "Filter: %s" translated.
std::string noteFilterLabel(const std::string& label);

}  // namespace stdapp::notitie

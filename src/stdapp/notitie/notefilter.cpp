/*
 * Turns a filter key and two optional dates into database conditions, and supplies the key list,
 * menu entries and date check around that. Dates travel as three texts; they are parsed and
 * validated in one helper, shifted by a day where a bound needs it, and written back as padded
 * text. The conditions, the dialog check and the text splitter all go through that helper, so they
 * accept the same dates and throw the same kind of error.
 */
#include "stdapp/notitie/notefilter.h"

#include <chrono>
#include <cstdio>

#include "stdapp/notitie/notitieregels.h"
#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace stdapp::notitie {

namespace {

using vexa::persistence::Condition;

std::chrono::year_month_day calendarDate(const DateParts& date) {
    int y = 0, m = 0, d = 0;
    try {
        // stoi stops at the first character it cannot use, so the count of used characters is
        // compared with the length: "12x" uses 2 of 3 and is refused. Its own errors, for no
        // number or one too large, become the same ValueError.
        std::size_t used = 0;
        y = std::stoi(date.year, &used);
        if (used != date.year.size()) throw std::invalid_argument("year");
        m = std::stoi(date.month, &used);
        if (used != date.month.size()) throw std::invalid_argument("month");
        d = std::stoi(date.day, &used);
        if (used != date.day.size()) throw std::invalid_argument("day");
    } catch (const std::exception&) {
        throw vexa::ValueError(vexa::format(_I("Not a date: %s/%s/%s"), date.year, date.month, date.day));
    }
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    // ok() refuses days that the month does not have, such as 2023/02/29; the year must also lie
    // in 1 to 3000, which keeps it within the four digits dateText writes.
    if (!ymd.ok() || y < 1 || y > 3000)
        throw vexa::ValueError(vexa::format(_I("Not a date: %s/%s/%s"), date.year, date.month, date.day));
    return ymd;
}

// Padding to fixed widths makes text order equal to date order: 2024/03/05 sorts before
// 2024/10/01. The ten characters and the terminator fit the buffer.
std::string dateText(const std::chrono::year_month_day& ymd) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

// Counting in sys_days carries over months and years: 2024/12/31 plus 1 gives 2025/01/01, and
// 2024/03/01 minus 1 gives 2024/02/29.
std::string shifted(const DateParts& date, int days) {
    return dateText(std::chrono::sys_days(calendarDate(date)) + std::chrono::days(days));
}

}  // namespace

OptionalDate datePartsFromText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const auto first = text.find('/');
    const auto second = first == std::string::npos ? first : text.find('/', first + 1);
    if (second == std::string::npos)
        throw vexa::ValueError(vexa::format(_I("Not a date: %s"), text));
    // The parts stay as written, so "2024/3/5" gives "3" and not "03". A third slash ends up in
    // the day part, which calendarDate then refuses.
    DateParts parts{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
    calendarDate(parts);
    return parts;
}

// std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes "2024" and
// "1".
DateParts datePartsOf(const std::tm& time) {
    return {std::to_string(time.tm_year + 1900), std::to_string(time.tm_mon + 1), std::to_string(time.tm_mday)};
}

NoteFilterConditions noteFilterConditions(const std::string& key, const OptionalDate& from,
                                          const OptionalDate& till) {
    NoteFilterConditions conditions;
    if (key == kOnafgerond || key == kAfgerond || key == kMeeBezig)
        conditions.status = Condition::equals("Notitie", "status", key);
    else if (key == kFilterAlleBehalveAfgerond)
        conditions.status = Condition::notEquals("Notitie", "status", std::string(kAfgerond));
    // A till date of 2024/05/31 asks for datum_af before 2024/06/01, and a from date of 2024/05/01
    // for datum_af after 2024/04/30.
    if (till) conditions.till = Condition::lessThan("Notitie", "datum_af", shifted(*till, 1));
    if (from) conditions.from = Condition::greaterThan("Notitie", "datum_af", shifted(*from, -1));
    return conditions;
}

NoteFilterConditions notesOfToday(const std::tm& today) {
    return noteFilterConditions(kOnafgerond, std::nullopt, datePartsOf(today));
}

// The dialog fills its choice from this list and reads the answer back by index, so both uses
// depend on this one order.
const std::vector<std::string>& noteFilterDialogKeys() {
    static const std::vector<std::string> keys{kFilterAlle, kOnafgerond, kAfgerond, kMeeBezig};
    return keys;
}

std::optional<Refusal> checkNoteFilterDates(const OptionalDate& from, const OptionalDate& till) {
    // Equal dates pass and give a filter of one day; with one bound missing there is nothing to
    // compare.
    if (from && till && calendarDate(*from) > calendarDate(*till))
        return Refusal{"\"From date\" later then \"to date\" ", "Wrong date"};
    return std::nullopt;
}

const std::vector<NoteFilterMenuEntry>& noteFilterMenu() {
    static const std::vector<NoteFilterMenuEntry> entries{
        {_N("All"), kFilterAlle, _N("All")},
        {_N("Finished"), kAfgerond, _N("Finished")},
        {_N("Unfinished"), kOnafgerond, _N("Unfinished")},
        {_N("Pending"), kMeeBezig, _N("Pending")},
        {_N("All but not finished notes"), kFilterAlleBehalveAfgerond, _N("Not finished")},
        {_N("Advanced filter"), nullptr, _N("Advanced")},
    };
    return entries;
}

// The word is translated first and then put into the translated pattern, so callers pass the
// English label from the menu entry.
std::string noteFilterLabel(const std::string& label) { return vexa::format(_I("Filter: %s"), _I(label)); }

}  // namespace stdapp::notitie

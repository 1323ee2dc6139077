// What the card reports share: which records to print and the subtitle,
// asked through the dialog seam, and the date of the footer.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class wxWindow;

namespace vexa::model {
class Collection;
}

namespace stdapp {

struct PrintArguments {
    bool ok = false;
    std::vector<std::int64_t> ids;
    std::string subtitle;
};

// The records of choice 0 (the collection), 1 (its selection) or 2 (its
// current record alone; none without one).
std::vector<std::int64_t> reportIds(const vexa::model::Collection& collection, int choice);

// Asks "Which cards?" (title "Cards") between "Collection", "Selection" and
// "Current card", then the subtitle ("Please state subtitle", title
// "Subtitle") preset to `defaultSubtitle`. Cancel at the first question
// gives not ok without ids; at the second not ok with the ids.
PrintArguments getPrintArguments(wxWindow* parent, const vexa::model::Collection& collection,
                                 const std::string& defaultSubtitle);

// The footer's date, "DD-MM-YYYY" in local time.
std::string reportDate(std::time_t when);

}  // namespace stdapp

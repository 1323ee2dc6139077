// The characteristics report: per characteristic a light blue header row
// with its name and the number of its links, then one row per link that has
// a holder (person, else organisation, else position), in the simple form
// (name, telephone, e-mail) or the normal one (name with address block,
// telephone numbers, e-mail and website).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/gui/reporting/tableprint.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::kenmerk {

// The report of the characteristics `ids` (those that cannot be read are
// left out) under `title` and `subtitle`, printed on `date`.
vexa::gui::TablePrint kenmerkRapport(vexa::persistence::Database& database, const std::vector<std::int64_t>& ids,
                                     bool simple, const std::string& title, const std::string& subtitle,
                                     const std::string& date);

}  // namespace stdapp::kenmerk

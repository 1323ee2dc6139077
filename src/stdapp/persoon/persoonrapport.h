// The persons report: per person a light blue header row with the informal
// full name, framed by thick lines, and one row with the address and memo,
// the contact details and the personal details.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vexa/gui/reporting/tableprint.h"

namespace stdapp::persoon {

// The report of `persons` (each a record's text values) under the title
// `table` and `subtitle`, printed on `date`.
vexa::gui::TablePrint persoonRapport(const std::vector<std::map<std::string, std::string>>& persons,
                                     const std::string& table, const std::string& subtitle, const std::string& date);

}  // namespace stdapp::persoon

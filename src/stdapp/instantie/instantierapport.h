// The organisations reports, each a table print of the organisations the
// user chose (in that order; an organisation that cannot be read is left
// out): per organisation a light blue header row, framed by thick lines,
// then its detail rows.
//
// - extended (overzichtUitgebreid): the visiting address, the contact
//   details and the characteristics, then one row per position with the
//   person's name, the job and the person's contact details;
// - simple (overzichtSimpel): both addresses, the contact details and the
//   registration numbers;
// - contact persons (overzichtContactPersonen): one row per position with
//   the person's formal name and the position's telephone numbers and
//   e-mail.
// Positions follow the order of the positions list (the first column of
// `Functie`); a position whose person cannot be read is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/gui/reporting/tableprint.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::instantie {

enum class InstantieRapport { Uitgebreid, Simpel, ContactPersonen };

// The report of kind `kind` over the organisations `ids`, under `title` and
// `subtitle`, printed on `date`.
vexa::gui::TablePrint instantieRapport(vexa::persistence::Database& database, InstantieRapport kind,
                                       const std::vector<std::int64_t>& ids, const std::string& title,
                                       const std::string& subtitle, const std::string& date);

// The subtitle each report proposes.
std::string defaultSubtitle(InstantieRapport kind);

}  // namespace stdapp::instantie

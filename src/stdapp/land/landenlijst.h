// The country list a new database starts with.
//
// The program ships its countries in the description file "data-land.xml":
// a root element <landen> with one <land> element per country whose
// attributes are columns of the table `Land`. On the first start against a
// database whose country table has never held a record (removed records
// count) the start-up adds them all in one transaction; afterwards the table
// is the users' own and the file is not read again for it.
//
// A file that cannot be read, or that names an unknown column or a value the
// column does not take, adds nothing: the whole list is checked before the
// first record is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "vexa/persistence/recordtypes.h"

namespace vexa::persistence {
class Table;
}
namespace vexa::app {
struct StartupState;
enum class GateResult;
}  // namespace vexa::app

namespace stdapp::land {

// Why a country list could not be read, as the user reads it.
class LandenlijstError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The records of the list in `file` for `table`: every column of the table,
// at its default unless the file gives it. Throws LandenlijstError naming
// the file and what is wrong (unreadable XML, another root element, an
// unknown column, a value the column refuses, a country without landnaam).
std::vector<vexa::persistence::ValuesMap> readLandenlijst(const std::filesystem::path& file,
                                                          const vexa::persistence::Table& table);

// Adds the list in `file` to `table` when the table has never held a
// record; answers the number added (0 when the table was in use, without
// reading the file). Throws LandenlijstError as readLandenlijst, and the
// table's AddError when the database refuses the records.
std::size_t loadLandenlijstWhenUnused(const std::filesystem::path& file, vexa::persistence::Table& table);

// The start-up gate: loads "data-land.xml" into `Land` when the database's
// country table is unused. A list that cannot be loaded is reported to the
// user and the start-up goes on without it.
vexa::app::GateResult landenlijstGate(vexa::app::StartupState& state);

}  // namespace stdapp::land

// The rules of characteristics (`Kenmerk`) and of their links to persons,
// organisations and positions (`Kenmerk_Koppeling`). Plain functions of
// values; the cards read their fields and the records they refer to.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "stdapp/refusal.h"
#include "vexa/persistence/recordtypes.h"

namespace stdapp::kenmerk {

// A characteristic needs a name.
std::optional<Refusal> checkKenmerk(const std::string& naam);

// A link needs its characteristic (`id_kenmerk`).
std::optional<Refusal> checkKenmerkKoppeling(const vexa::persistence::ValuesMap& values);

// Reads the text of `column` of record `id` of `table`; "" when the record
// or the value is missing.
using ReadText = std::function<std::string(const std::string& table, std::int64_t id, const std::string& column)>;

// The link's display text: its holder's name, " - " and the
// characteristic's name. The holder is the position (`instantie_Persoon`)
// when `id_functie` is set, else the organisation (`naam`) when
// `id_instantie` is set, else the person (`naam_volledig_formeel`) when
// `id_persoon` is set; without one the holder's name is empty.
std::string kenmerkKoppelingTekst(const vexa::persistence::ValuesMap& values, const ReadText& read);

// The holders a characteristic can be linked to, in the order the link
// command offers them: the display name, the table and the link's column.
struct Houder {
    const char* name;
    const char* table;
    const char* column;
};
inline constexpr Houder kHouders[] = {
    {"Company", "Instantie", "id_instantie"},
    {"Person", "Persoon", "id_persoon"},
    {"Position", "Functie", "id_functie"},
};
// The holder preselected when linking: the position.
inline constexpr int kDefaultHouder = 2;

}  // namespace stdapp::kenmerk

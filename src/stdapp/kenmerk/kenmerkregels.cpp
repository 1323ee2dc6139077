/*
 * Checks characteristics and their links before they are stored and composes a link's display
 * text. The functions touch no card or database: values come in as arguments, and other records
 * are reached only through the `ReadText` callback.
 */
#include "stdapp/kenmerk/kenmerkregels.h"

#include "stdapp/adres/land.h"
#include "vexa/core/text.h"

namespace stdapp::kenmerk {

namespace {

// A column that is missing and one that holds no integer both count as not set.
std::optional<std::int64_t> idOf(const vexa::persistence::ValuesMap& values, const char* column) {
    auto found = values.find(column);
    if (found == values.end() || !found->second.isInt()) return std::nullopt;
    return found->second.asInt();
}

}  // namespace

std::optional<Refusal> checkKenmerk(const std::string& naam) {
    // A name of only blanks is refused like an empty one.
    if (vexa::trim(naam).empty()) return Refusal{"Please enter name", "Invalid name"};
    return std::nullopt;
}

std::optional<Refusal> checkKenmerkKoppeling(const vexa::persistence::ValuesMap& values) {
    if (!idOf(values, "id_kenmerk")) return Refusal{"Please enter a characteristic", "No characteristic"};
    return std::nullopt;
}

std::string kenmerkKoppelingTekst(const vexa::persistence::ValuesMap& values, const ReadText& read) {
    std::string holder;
    if (auto functie = idOf(values, "id_functie"))
        holder = read("Functie", *functie, "instantie_Persoon");
    else if (auto instantie = idOf(values, "id_instantie"))
        holder = read("Instantie", *instantie, "naam");
    else if (auto persoon = idOf(values, "id_persoon"))
        holder = read("Persoon", *persoon, "naam_volledig_formeel");
    std::string naam;
    if (auto kenmerk = idOf(values, "id_kenmerk")) naam = read("Kenmerk", *kenmerk, "naam");
    // The separator is always written, so a link without a holder reads " - " followed by the
    // characteristic's name.
    return holder + " - " + naam;
}

}  // namespace stdapp::kenmerk

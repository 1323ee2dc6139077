/*
 * Takes numbers from the counter records and decides which changes to them are allowed. Both ways
 * of taking a number step the record through the table in one call, never by a separate read and
 * write here. The checks further down touch no table: they judge the values, table name or size
 * passed in, and the caller shows any message.
 */
#include "stdapp/volgnummer/counters.h"

#include <cctype>

#include "vexa/core/errors.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/table.h"

namespace stdapp::volgnummer {

std::int64_t singleCounterRecord(vexa::persistence::Table& counters) {
    // Records without a number sort first and count as 1. The table is
    // read first: adding when empty is a write of its own, which would
    // commit an open bulk write for every number taken.
    std::vector<std::int64_t> ids = counters.getIdList({}, "nummer", true);
    if (!ids.empty()) return ids.front();
    counters.addObjectWhenEmpty({{"nummer", std::int64_t{1}}});
    // Read again, since another workstation may have added the record after the first read.
    ids = counters.getIdList({}, "nummer", true);
    if (ids.empty()) throw vexa::GetError(_I("the counter could not be made"));
    return ids.front();
}

std::int64_t takeSingleNumber(vexa::persistence::Table& counters) {
    const std::int64_t id = singleCounterRecord(counters);
    // The record holds the next number, so the stepped value is one too high: with 7 stored it
    // becomes 8, and 7 is handed out.
    return counters.stepCounter(id, "nummer", 1) - 1;
}

std::int64_t takeNamedNumber(vexa::persistence::Table& namedCounters, std::int64_t id) {
    // Here the stepped value is itself the new number: 7 stored gives 8.
    return namedCounters.stepCounter(id, "nummer", 0);
}

std::optional<Refusal> checkNamedCounter(const vexa::persistence::ValuesMap& values) {
    // A missing column and a value that is not text both read as empty, and so are refused below.
    auto text = [&](const char* column) {
        auto found = values.find(column);
        return found != values.end() && found->second.isText() ? found->second.asText() : std::string();
    };
    const std::string number = text("nummer");
    bool whole = !number.empty();
    // "007" passes, "-1" and "1.5" do not. The cast keeps isdigit defined for negative char
    // values.
    for (char c : number) whole = whole && std::isdigit(static_cast<unsigned char>(c));
    if (!whole) return Refusal{"Please enter valid sequence number", "Invalid data"};
    if (text("naam").empty()) return Refusal{"Please enter name", "Invalid name"};
    return std::nullopt;
}

std::optional<std::string> singleCounterMessage(const std::string& table) {
    if (table == "Volgnummer_Algemeen") return "There must be exactly one global sequence number";
    if (table == "Volgnummer_Persoon") return "There must be exactly one person sequence number";
    if (table == "Volgnummer_Instantie") return "There must be exactly one instance sequence number";
    if (table == "Volgnummer_Project") return "There must be exactly one project sequence number";
    return std::nullopt;
}

bool mayAddSingleCounter(std::int64_t size) { return size < 1; }
// Counted before the deletion: 2 may become 1, but 1 may not become 0.
bool mayDeleteSingleCounter(std::int64_t size) { return size > 1; }

}  // namespace stdapp::volgnummer

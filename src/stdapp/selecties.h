// What the cards' selections and e-mail to many records work out, without
// windows: the records linked to one other record through a junction
// table, the linked records of a list of records, the records that no
// record of another table refers to, the name of a new selection, and the
// address lists and addresses the e-mail commands open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa::persistence {
class Database;
class DBObject;
class Table;
}  // namespace vexa::persistence

namespace stdapp::selectie {

// Above this many records in the table that is read record by record, the
// user is asked before a selection starts.
inline constexpr std::int64_t kAskAbove = 500;

// The records of the card's table (`cardTable`) that a record of
// `junctionTable` links to record `otherId`: the junction records whose
// `otherColumn` is `otherId`, their `ownColumn` values in the junction's
// order, each once, only those of records that exist.
std::vector<std::int64_t> idsThroughJunction(vexa::persistence::Database& database, const std::string& cardTable,
                                             const std::string& junctionTable, const std::string& ownColumn,
                                             const std::string& otherColumn, std::int64_t otherId);

// For each of `ids` in order, the records of `linked` whose `column` refers
// to it, each group sorted on the linked table's first column ascending; a
// record linked to two of `ids` occurs twice.
std::vector<std::int64_t> linkedIds(vexa::persistence::Table& linked, const std::string& column,
                                    const std::vector<std::int64_t>& ids);

// The ids of `ids`, in order, that no record of `linked` refers to by
// `column`.
std::vector<std::int64_t> idsWithoutLinks(vexa::persistence::Table& linked, const std::string& column,
                                          const std::vector<std::int64_t>& ids);

// `word` (the translated "Selection"), a space and the smallest number from
// 1 that makes a name not among `taken`; none past 1,000,000.
std::optional<std::string> firstFreeSelectionName(const std::string& word, const std::vector<std::string>& taken);

// The e-mail addresses of the records `ids` of `table` (its `email`
// column), each non-empty one followed by "; ". Records that cannot be
// read are left out.
std::string emailAddressList(vexa::persistence::Table& table, const std::vector<std::int64_t>& ids);
// Whether an address list may go into one message: 1 to 2009 characters.
bool emailAddressListFits(const std::string& list);
inline constexpr std::size_t kLongestAddressList = 2009;

// The address to write to for a position: its own `email`, else, by the
// setting `emailpath`, its organisation's then its person's ("Functie -
// Instantie - Persoon", also when the setting is anything else) or its
// person's then its organisation's ("Functie - Persoon - Instantie").
// Empty when none of them has one.
std::string positionEmailAddress(vexa::persistence::Database& database, vexa::persistence::DBObject& position,
                                 const std::string& emailPath);

}  // namespace stdapp::selectie

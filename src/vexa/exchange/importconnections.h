// The connections of an import: which source column (and conversion) gives
// each card field its value, the built-in conversions that take one part of
// a combined column, and the value of a connected field for a row.
//
// A connection's conversion text is the blank " " (none), the name of a
// conversion, or a formula (importformula.h). A field with a formula may
// have no column at all.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vexa/exchange/importformula.h"

namespace vexa::exchange {

inline constexpr const char* kNoConversion = " ";

struct Connection {
    std::optional<std::size_t> column;  // none: a formula-only field
    std::string conversion = kNoConversion;
    bool operator==(const Connection&) const = default;
};
// Field name -> connection, for one table.
using Connections = std::map<std::string, Connection>;

// The conversions' names sorted by name, the blank first.
const std::vector<std::string>& conversionNames();
bool isNamedConversion(const std::string& text);
// A formula: neither the blank nor a conversion name.
inline bool isFormula(const std::string& text) { return !isNamedConversion(text); }

// Street and house number: the number begins at the first digit that does
// not lie within the first word, so "1e Hugo de Grootstraat 12a" gives
// "1e Hugo de Grootstraat" and "12a". Without such a digit the number is
// empty and the street is the whole (stripped) text.
struct StreetParts {
    std::string street;
    std::string number;
};
StreetParts splitStreet(const std::string& text);

// Initials, prefix and surname: "J.P. van der Berg" gives "J.P.", "van der"
// and "Berg"; a text without a full stop gives three empty parts.
struct NameParts {
    std::string initials;
    std::string prefix;
    std::string surname;
};
NameParts splitName(const std::string& text);

// A named conversion applied to a column's text; the blank (or any other
// text) leaves it unchanged.
std::string applyConversion(const std::string& name, const std::string& text);

// Compiled formulas by their text, made on first use.
class FormulaCache {
public:
    Formula& get(const std::string& code);

private:
    std::map<std::string, std::unique_ptr<Formula>> formulas_;
};

// The value of a connected field for `row`: the column's text (none:
// empty); a named conversion applied; a formula that mentions importwaarde
// evaluated with it (empty when it fails); a formula that mentions only
// veld evaluated (the formula text when it fails); any other text as a
// constant.
std::string connectedValue(const Connection& connection, const std::vector<std::string>& row, FormulaCache& formulas);

}  // namespace vexa::exchange

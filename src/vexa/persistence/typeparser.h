// The notation of a column type in the schema description's "type"
// attribute: "dbtypes." followed by a shared instance's name
// ("dbtypes.stringType") or by a type name with its constructor arguments
// ("dbtypes.IntType(0, 100)", "dbtypes.EnumType(['Man', 'Vrouw'], 'Man')",
// "dbtypes.RelationType('Land', ['landnaam'])"). Arguments are integers,
// quoted texts (single or double quotes, backslash escapes) and bracketed
// lists of those. The notation is parsed, never evaluated.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vexa/persistence/dbtypes.h"

namespace vexa::persistence {

// The type that `notation` describes. Throws DescriptionError, naming the
// notation, for anything that is not exactly such an expression; errors of
// the type's own construction pass through as ValueError or TypeError.
std::shared_ptr<const Type> parseType(std::string_view notation);

// The notation of `type`, which parseType reads back to an equal type. A
// type equal to a shared instance is written with the shared name.
std::string typeNotation(const Type& type);

}  // namespace vexa::persistence

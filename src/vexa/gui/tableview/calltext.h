// Call texts: what the card descriptions write in the attributes "action",
// "onclick", "onenter", "onleave" and "ondoubleclick". A call text names an
// operation and gives it literal arguments; it is data, never code:
//
//     gotoLink("id_instantie")
//     card.setFilter("plaats", ["Arnhem", "Ede"], True)
//     view.selectAll
//
// An optional target ("card." or "view.") names where the operation is
// looked up; without one the scope that runs the text decides. Arguments are
// texts in double or single quotes (with backslash escapes), whole numbers,
// the truth values True and False, and lists of these in square brackets.
// Anything else is a DescriptionError that names the text and the position.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vexa::gui {

struct CallArgument;
using CallArgumentList = std::vector<CallArgument>;

struct CallArgument {
    std::variant<std::string, std::int64_t, bool, CallArgumentList> value;

    bool isText() const { return std::holds_alternative<std::string>(value); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(value); }
    bool isTruth() const { return std::holds_alternative<bool>(value); }
    bool isList() const { return std::holds_alternative<CallArgumentList>(value); }
    // The written form, as the parser reads it back.
    std::string repr() const;
    bool operator==(const CallArgument&) const = default;
};

struct CallText {
    std::string target;     // "", "card" or "view"
    std::string operation;  // an identifier
    CallArgumentList arguments;
    std::string source;     // the text as written

    bool operator==(const CallText& other) const {
        return target == other.target && operation == other.operation && arguments == other.arguments;
    }
};

// Parses a call text. Throws DescriptionError naming the text and what is
// wrong where.
CallText parseCallText(const std::string& text);

}  // namespace vexa::gui

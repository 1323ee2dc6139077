// The kinds of condition a search can put on one column. Every column type
// lists the kinds it offers, in a fixed order; a saved search method refers
// to a condition by its index in that list and files name operators by the
// names below, so those lists keep their order and the names never change.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vexa::persistence {

enum class ConditionKind {
    like,
    notLike,
    wildcardEquals,
    equals,
    notEquals,
    greaterThan,
    lessThan,
    isEmpty,
    isNotEmpty,
};

inline constexpr std::array<ConditionKind, 9> allConditionKinds = {
    ConditionKind::like,        ConditionKind::notLike,     ConditionKind::wildcardEquals,
    ConditionKind::equals,      ConditionKind::notEquals,   ConditionKind::greaterThan,
    ConditionKind::lessThan,    ConditionKind::isEmpty,     ConditionKind::isNotEmpty,
};

// The operator's name as descriptions and saved files write it, e.g. "like".
constexpr std::string_view conditionName(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::like: return "like";
        case ConditionKind::notLike: return "notLike";
        case ConditionKind::wildcardEquals: return "wildcardEquals";
        case ConditionKind::equals: return "equals";
        case ConditionKind::notEquals: return "notEquals";
        case ConditionKind::greaterThan: return "greaterThan";
        case ConditionKind::lessThan: return "lessThan";
        case ConditionKind::isEmpty: return "isEmpty";
        case ConditionKind::isNotEmpty: return "isNotEmpty";
    }
    return {};
}

// The kind with that operator name; nothing for an unknown name.
constexpr std::optional<ConditionKind> conditionKindFromName(std::string_view name) {
    for (ConditionKind kind : allConditionKinds)
        if (conditionName(kind) == name) return kind;
    return std::nullopt;
}

}  // namespace vexa::persistence

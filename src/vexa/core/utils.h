// Small framework utilities used throughout: conditional choice, a counter
// unique within the run, the element children of an XML node, flattening of
// nested lists.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace vexa {

// `a` when the condition holds, else `b`. Both arguments are evaluated, as
// with any function call.
template <class A, class B>
std::common_type_t<std::decay_t<A>, std::decay_t<B>> iif(bool condition, A&& a, B&& b) {
    if (condition) return std::forward<A>(a);
    return std::forward<B>(b);
}

// The next number of a counter that starts at 1 in every run; thread-safe.
std::int64_t getUniqueNumber();

// The element children of `node`, in document order (text, comments and
// other nodes are left out).
std::vector<pugi::xml_node> xmlelements(const pugi::xml_node& node);
// The element nodes among `nodes`, in their order.
std::vector<pugi::xml_node> xmlelements(const std::vector<pugi::xml_node>& nodes);

// The concatenation of the inner lists, in order.
template <class T>
std::vector<T> flatten(const std::vector<std::vector<T>>& lists) {
    std::vector<T> out;
    std::size_t n = 0;
    for (const auto& l : lists) n += l.size();
    out.reserve(n);
    for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
}

}  // namespace vexa

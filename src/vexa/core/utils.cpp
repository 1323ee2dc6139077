/*
 * Numbers come from one atomic counter shared by all callers, and the XML helpers return pugixml
 * handles that are valid only while their document lives.
 */
#include "vexa/core/utils.h"

#include <atomic>

namespace vexa {

std::int64_t getUniqueNumber() {
    static std::atomic<std::int64_t> counter{0};
    // The increment and the returned value are one atomic step, so no two threads get the same
    // number.
    return ++counter;
}

std::vector<pugi::xml_node> xmlelements(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) out.push_back(child);
    return out;
}

std::vector<pugi::xml_node> xmlelements(const std::vector<pugi::xml_node>& nodes) {
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& n : nodes)
        if (n.type() == pugi::node_element) out.push_back(n);
    return out;
}

}  // namespace vexa

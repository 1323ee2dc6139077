// What a card rule answers when it refuses: the message and the title of
// the box that tells the user, both in English (the card translates them).
#pragma once

#include <string>

namespace stdapp {

struct Refusal {
    std::string message;
    std::string title;
    bool operator==(const Refusal&) const = default;
};

}  // namespace stdapp

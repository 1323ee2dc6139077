/*
 * Moves URLs between two stacks whose ends meet at the URL on screen.
 */
#include "vexa/gui/shell/navigationhistory.h"

namespace vexa::gui {

void NavigationHistory::start(const std::string& currentUrl) {
    backList_.clear();
    forwardList_.clear();
    if (!currentUrl.empty()) backList_.push_back(currentUrl);
}

bool NavigationHistory::enter(const std::string& url, const std::optional<std::string>& lastUrl) {
    // Compares with the caller's URL, not with the back list; a repeat leaves the forward list
    // intact.
    if (lastUrl && *lastUrl == url) return false;
    backList_.push_back(url);
    forwardList_.clear();
    return true;
}

std::optional<std::string> NavigationHistory::back() {
    if (!canGoBack()) return std::nullopt;
    // With a, b, c in the back list, c moves to the forward list and b is answered.
    forwardList_.push_back(backList_.back());
    backList_.pop_back();
    return backList_.back();
}

std::optional<std::string> NavigationHistory::forward() {
    if (!canGoForward()) return std::nullopt;
    backList_.push_back(forwardList_.back());
    forwardList_.pop_back();
    return backList_.back();
}

}  // namespace vexa::gui

// The main window's history: the back list (whose last URL is the one on
// screen) and the forward list. Back is possible while the back list holds
// more than one URL, Forward while the forward list holds any; the lists
// have no size limit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa::gui {

class NavigationHistory {
public:
    // Starts over with `currentUrl` as the only entry; none when empty.
    void start(const std::string& currentUrl);

    // Enters a URL the user went to: appended unless it equals `lastUrl`
    // (the URL selected last, when one is known); the forward list empties.
    // Answers whether it was entered.
    bool enter(const std::string& url, const std::optional<std::string>& lastUrl);

    // Moves one step; answers the URL to show, or none when the step is
    // not possible.
    std::optional<std::string> back();
    std::optional<std::string> forward();

    bool canGoBack() const { return backList_.size() > 1; }
    bool canGoForward() const { return !forwardList_.empty(); }
    const std::vector<std::string>& backList() const { return backList_; }
    const std::vector<std::string>& forwardList() const { return forwardList_; }

private:
    std::vector<std::string> backList_;
    std::vector<std::string> forwardList_;
};

}  // namespace vexa::gui

#include "vexa/gui/search/searchdelay.h"

#include <chrono>
#include <exception>

#include "vexa/core/logger.h"
#include "vexa/core/settings.h"

namespace vexa::gui {

int searchDelayMilliseconds() {
    std::optional<std::string> value;
    try {
        value = getSetting("searchdelay");
    } catch (const std::exception&) {
        // No settings file: the default delay.
    }
    if (value == "0") return 0;
    if (value == "800") return 800;
    return 400;
}

SearchDelayTimer::SearchDelayTimer(int delayMs, std::function<void()> post)
    : delayMs_(delayMs), post_(std::move(post)), thread_([this] { run(); }) {}

SearchDelayTimer::~SearchDelayTimer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SearchDelayTimer::request() {
    countdown_.store(delayMs_);
    wanted_.store(true);
}

void SearchDelayTimer::cancel() { wanted_.store(false); }

void SearchDelayTimer::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(kStepMs), [this] { return stopping_; })) {
        if (!wanted_.load()) continue;
        // The count runs out at the wake-up after it reached zero, so the
        // update comes 400 to 500 ms (a full delay or one step more) after
        // the last request.
        if (countdown_.load() > 0) {
            countdown_.fetch_sub(kStepMs);
            continue;
        }
        bool expected = true;
        if (!wanted_.compare_exchange_strong(expected, false)) continue;
        try {
            post_();
        } catch (const std::exception& e) {
            debug("search delay: the update could not be posted", e);
        }
    }
}

}  // namespace vexa::gui

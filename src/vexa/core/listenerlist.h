// Listener registration with handles: an ordered list of listener functions
// (ListenerList) and the handle that each registration answers
// (Subscription), which removes exactly that listener when it is reset or
// destroyed.
//
// Lifetime: a Subscription holds the list's shared state weakly, so it may
// outlive the list (destroying it then does nothing), and the list may
// outlive it. Whoever registers keeps the Subscription as long as the
// listener is to run, typically as a member beside what the listener
// refers to; a Subscription that is dropped at once removes its listener
// at once (hence [[nodiscard]]).
//
// Firing calls the listeners in registration order on a copy of the list, so
// a listener may add or remove listeners (itself included) while it runs; a
// listener removed during a firing is not called any more in that firing,
// because what is behind it may be gone. When listeners throw, the others
// still run and the first error is thrown afterwards, so that one faulty
// listener cannot keep the others from following.
//
// Threads: adding, removing and firing may happen on different threads (the
// change listener fires on its own thread). A listener that is running on
// another thread when its Subscription is reset is not waited for: stop what
// fires on other threads before what a listener refers to goes.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vexa {

// The handle of one registered listener. Move-only; empty when default-made,
// moved from or reset.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `remove` removes the listener; it runs at most once.
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Removes the listener now; nothing when empty.
    void reset() noexcept {
        if (auto remove = std::exchange(remove_, nullptr)) {
            try {
                remove();
            } catch (...) {
                // Removing never fails in the lists below; a handle must not
                // throw from a destructor either way.
            }
        }
    }
    // Whether the handle still stands for a listener.
    explicit operator bool() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

// Collects handles into one vector, in order:
//   listeners_ = subscriptions(c.addNewListener(...), c.addEditListener(...));
template <class... Handles>
std::vector<Subscription> subscriptions(Handles&&... handles) {
    std::vector<Subscription> out;
    out.reserve(sizeof...(Handles));
    (out.push_back(std::forward<Handles>(handles)), ...);
    return out;
}

template <class... Args>
class ListenerList {
public:
    using Function = std::function<void(Args...)>;

    ListenerList() : state_(std::make_shared<State>()) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Registers `function` after the others; it runs until the answered
    // Subscription is reset or destroyed, or this list is gone.
    [[nodiscard]] Subscription add(Function function) {
        auto entry = std::make_shared<Entry>(std::move(function));
        {
            std::lock_guard lock(state_->mutex);
            state_->entries.push_back(entry);
        }
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            const std::shared_ptr<Entry> e = weakEntry.lock();
            if (e) e->registered = false;
            const std::shared_ptr<State> s = weakState.lock();
            if (!s || !e) return;
            std::lock_guard lock(s->mutex);
            std::erase(s->entries, e);
        });
    }
    std::size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->entries.size();
    }
    bool empty() const { return size() == 0; }

    void fire(Args... args) const {
        std::vector<std::shared_ptr<Entry>> copy;
        {
            std::lock_guard lock(state_->mutex);
            copy = state_->entries;
        }
        std::exception_ptr first;
        for (const auto& entry : copy) {
            if (!entry->registered) continue;
            try {
                entry->function(args...);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

private:
    struct Entry {
        explicit Entry(Function f) : function(std::move(f)) {}
        Function function;
        std::atomic<bool> registered{true};
    };
    struct State {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vexa

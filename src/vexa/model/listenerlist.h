// An ordered list of listener functions, as collections and models keep them
// for the views that follow them.
//
// Firing calls the listeners in registration order on a copy of the list, so
// a listener may add or remove listeners (itself included) while it runs; a
// listener removed during a firing is not called any more in that firing,
// because the view behind it may be gone. When listeners throw, the others
// still run and the first error is thrown afterwards, so that one faulty view
// cannot keep the others from following.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexa::model {

// Identifies a registered listener for its removal (functions cannot be
// compared). Never 0.
using ListenerId = std::uint64_t;

template <class... Args>
class ListenerList {
public:
    using Function = std::function<void(Args...)>;

    ListenerId add(Function function) {
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(function), true});
        entries_.push_back(entry);
        return entry->id;
    }
    // False when no listener has that id.
    bool remove(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->registered = false;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void fire(Args... args) const {
        const std::vector<std::shared_ptr<Entry>> copy = entries_;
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
        ListenerId id;
        Function function;
        bool registered;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace vexa::model

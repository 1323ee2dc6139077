// Handing work from background threads to the GUI thread.
//
// Threading: one GUI thread does all work on windows, collections, tables
// and records. Background threads (the database's change listener with its
// kick check, the wake-up listener of a second start) never touch them:
// they only post a piece of work through a FramePoster, and the GUI thread
// runs it later from its event loop. Nothing else is shared between the
// threads.
//
// The listeners keep a shared pointer to the poster; detach() (when the
// main window closes) makes later posts do nothing, so a listener that still
// runs on a copy of its list after its removal never reaches a window that
// is gone.
#pragma once

#include <functional>
#include <mutex>

#include <wx/event.h>

namespace vexa::gui {

class FramePoster {
public:
    // Posts to `target`, which must stay alive until detach().
    explicit FramePoster(wxEvtHandler* target) : target_(target) {}

    // Safe from any thread: `work` runs on the GUI thread later, unless the
    // poster has been detached by then.
    void post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        if (target_) target_->CallAfter(std::move(work));
    }
    // Later posts do nothing. GUI thread.
    void detach() {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    std::mutex mutex_;
    wxEvtHandler* target_;
};

}  // namespace vexa::gui

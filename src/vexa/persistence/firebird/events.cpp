#include "vexa/persistence/firebird/events.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/handles.h"

namespace vexa::fb {

namespace {

// What the library's thread hands to the waiting thread. Each queued wait
// has a number; only the answer of the current one counts.
struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    std::uint64_t current = 0;
    std::optional<std::vector<unsigned char>> answer;
};

// Called by the library on its own thread, one object per queued wait.
// Holds the signal by a shared reference, so a late call (the library calls
// once more with length 0 when a wait is released or cancelled) never
// touches freed memory; the answer of a wait given up meanwhile is dropped.
class Callback final : public Firebird::IEventCallbackImpl<Callback, Firebird::CheckStatusWrapper> {
public:
    Callback(std::shared_ptr<Signal> signal, std::uint64_t number) : signal_(std::move(signal)), number_(number) {}

    void addRef() override { refs_.fetch_add(1); }
    int release() override {
        if (refs_.fetch_sub(1) == 1) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const unsigned char* events) override {
        if (length == 0 || !events) return;  // release or cancel: no answer
        std::lock_guard<std::mutex> lock(signal_->mutex);
        if (number_ != signal_->current) return;
        signal_->answer.emplace(events, events + length);
        signal_->changed.notify_all();
    }

private:
    std::atomic<int> refs_{1};
    std::shared_ptr<Signal> signal_;
    const std::uint64_t number_;
};

// How long the constructor waits for the baseline answer.
constexpr std::chrono::seconds baselineTimeout{10};

// A queued wait and its callback, both our references.
struct Wait {
    Firebird::IEvents* events = nullptr;
    Callback* callback = nullptr;

    explicit operator bool() const { return events != nullptr; }

    // Ends a wait that has not answered: the library calls no more.
    void cancel() {
        if (events) {
            detail::Status st;
            events->cancel(&st);
            if (st.failed()) events->release();
        }
        forget();
    }
    // Lets go of a wait that has answered.
    void release() {
        if (events) events->release();
        forget();
    }

private:
    void forget() {
        events = nullptr;
        if (callback) callback->release();
        callback = nullptr;
    }
};

}  // namespace

struct Events::State {
    Attachment attachment;
    std::vector<std::string> names;
    // The event parameter block: a version byte, then per name its length,
    // the name and a 32-bit little-endian count, the last counts we know.
    std::vector<unsigned char> block;
    std::vector<std::size_t> countOffsets;
    std::shared_ptr<Signal> signal = std::make_shared<Signal>();
    std::chrono::milliseconds connectionCheck{};
    std::uint64_t lastNumber = 0;
    Wait queued;    // the wait in progress
    // The wait answered last. The client library still marks it done on its
    // own thread after the callback has returned; released at once, its
    // slot could be taken by the next wait before that mark, which would
    // then fall on the next wait and lose its answer. It is released when
    // the next wait has answered, by which time the library has long
    // finished with it.
    Wait answered;

    ~State() {
        queued.cancel();
        answered.release();
        attachment = Attachment();
    }

    std::uint32_t countAt(const std::vector<unsigned char>& b, std::size_t i) const {
        const unsigned char* p = b.data() + countOffsets[i];
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }

    void queue() {
        const std::uint64_t number = ++lastNumber;
        {
            std::lock_guard<std::mutex> lock(signal->mutex);
            signal->current = number;
            signal->answer.reset();
        }
        Wait next;
        next.callback = new Callback(signal, number);
        detail::Status st;
        next.events = attachment.core()->get()->queEvents(&st, next.callback, static_cast<unsigned>(block.size()),
                                                           block.data());
        if (st.failed()) {
            next.events = nullptr;
            next.release();
            st.check();
        }
        queued = next;
    }

    // Gives up the wait in progress and queues it anew with the counts we
    // know. Should an answer ever have been lost on its way, the server
    // answers the new wait at once with the counts that moved on; otherwise
    // nothing changes.
    void requeue() {
        queued.cancel();
        queue();
    }

    // Waits for the next answer; nullopt on cancel, an empty vector on timeout.
    std::optional<std::vector<unsigned char>> next(std::chrono::steady_clock::time_point until) {
        std::unique_lock<std::mutex> lock(signal->mutex);
        auto ready = [&] { return signal->cancelled || signal->answer.has_value(); };
        if (!signal->changed.wait_until(lock, until, ready)) return std::vector<unsigned char>{};
        if (signal->cancelled) return std::nullopt;
        std::vector<unsigned char> answer = std::move(*signal->answer);
        signal->answer.reset();
        return answer;
    }

    // Takes in an answer: the differences to the known counts, which become
    // the answer's, and the next wait queued at once.
    Counts takeAnswer(std::vector<unsigned char> answer) {
        if (answer.size() != block.size()) {
            // Not an answer to this block: wait anew rather than on a wait
            // that has finished.
            requeue();
            throw Error("malformed answer to an event wait");
        }
        Counts counts;
        for (std::size_t i = 0; i < names.size(); ++i) counts[names[i]] = countAt(answer, i) - countAt(block, i);
        block = std::move(answer);
        answered.release();
        answered = std::exchange(queued, Wait{});
        queue();
        return counts;
    }
};

Events::Events(const std::string& database, const std::string& user, const std::string& password,
               std::vector<std::string> names, std::chrono::milliseconds connectionCheck)
    : state_(std::make_unique<State>()) {
    if (names.empty()) throw Error("an event wait needs at least one event name");
    State& s = *state_;
    s.connectionCheck = std::max(connectionCheck, std::chrono::milliseconds(1));
    s.names = std::move(names);
    s.block.push_back(1);  // EPB_version1
    for (const std::string& name : s.names) {
        if (name.empty() || name.size() > 255) throw Error("invalid event name '" + name + "'");
        s.block.push_back(static_cast<unsigned char>(name.size()));
        s.block.insert(s.block.end(), name.begin(), name.end());
        s.countOffsets.push_back(s.block.size());
        s.block.insert(s.block.end(), 4, 0);
    }
    s.attachment = Attachment::connect(database, user, password);
    s.queue();
    // The first answer comes at once with the current counts: the baseline.
    auto answer = s.next(std::chrono::steady_clock::now() + baselineTimeout);
    if (answer && !answer->empty()) s.takeAnswer(std::move(*answer));
}

Events::~Events() = default;

const std::vector<std::string>& Events::names() const { return state_->names; }

std::optional<Events::Counts> Events::wait() {
    return waitFor(std::chrono::milliseconds::max());
}

std::optional<Events::Counts> Events::waitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    State& s = *state_;
    // Beyond a century counts as no limit (and keeps the sum below from overflowing).
    const bool forever = timeout > std::chrono::hours(24 * 365 * 100);
    const Clock::time_point until = forever ? Clock::time_point::max() : Clock::now() + timeout;
    for (;;) {
        if (!s.queued) s.queue();
        const auto check = Clock::now() + s.connectionCheck;
        auto answer = s.next(std::min(until, check));
        if (!answer) return std::nullopt;
        if (answer->empty()) {
            // Throws when the connection is gone.
            s.attachment.ping();
            s.requeue();
            if (Clock::now() < until) continue;
            Counts zero;
            for (const std::string& name : s.names) zero[name] = 0;
            return zero;
        }
        Counts counts = s.takeAnswer(std::move(*answer));
        for (const auto& [name, n] : counts)
            if (n) return counts;
    }
}

void Events::cancel() {
    std::lock_guard<std::mutex> lock(state_->signal->mutex);
    state_->signal->cancelled = true;
    state_->signal->changed.notify_all();
}

}  // namespace vexa::fb

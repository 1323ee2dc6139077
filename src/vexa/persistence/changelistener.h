// The change listener of a Database: hears other workstations' changes and
// kicks, and tells the listeners registered here.
//
// Every described table's trigger posts the events of its change code ("0"
// to "7", one per binary digit that is 1), and the session table's trigger
// posts "kick". The listener thread (updatelistener.h) waits for them on a
// connection of its own and hands each answer to onUpdate, which runs on
// that thread: it names the changed table to the update listeners and
// reports a deleted session to the kick listeners. The listeners only hand
// the news to the GUI thread; the GUI thread then reads what changed
// (Database::getChangedIdList, Table::onDBChanged).
//
// Several tables changing between two answers merge their patterns into a
// code that belongs to another table or to none. Nothing is lost by that:
// the changes stay above their tables' last known versions until those
// tables' next events.
//
// Registration answers a Subscription (listenerlist.h) that removes exactly
// that listener. Callers reach it as `database.changes()`.
//
// Locks: the listener lists have locks of their own, and listeners are
// called on a copy outside them, so a listener may add or remove listeners.
// The session dump uses the Database's shared connection under its lock,
// like every statement of the GUI thread; Database::close() stops the
// listener before it takes that lock, so the two never wait for each other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/errors.h"
#include "vexa/core/listenerlist.h"

namespace vexa::persistence {

// The change listener cannot wait for other workstations' changes.
class ChangeListenerError : public VexaError {
public:
    explicit ChangeListenerError(const std::string& message = {}) : VexaError(message) {}
};

class Database;
class UpdateListener;

class ChangeListener {
public:
    // Event counts as the listener thread answers them: every registered
    // event name with the number of posts since the previous answer.
    using EventCounts = std::map<std::string, std::uint32_t>;
    // Update listeners get the name of a changed table; kick listeners are
    // called when a session row was deleted. Both run on the listener thread.
    using UpdateListenerFunction = std::function<void(const std::string& tableName)>;
    using KickListenerFunction = std::function<void()>;

    // The events the listener waits for: "0" to "7" (the table codes' digits,
    // "0" the leftmost) and "kick".
    static const std::vector<std::string>& changeEventNames();

    // Made by the Database it listens for; nothing runs yet.
    explicit ChangeListener(Database& database);
    // Stops the thread.
    ~ChangeListener();
    ChangeListener(const ChangeListener&) = delete;
    ChangeListener& operator=(const ChangeListener&) = delete;

    // Starts the listener thread on a connection of its own when it does not
    // run yet; changes committed after it returns are heard. Called last by
    // Database::initialize(). When the listener cannot start (its connection
    // or its event connection refused), ChangeListenerError with the reason:
    // a workstation that would never hear changes or kicks must not start.
    void start();
    // Stops the listener and waits for its thread to end; callable more
    // than once. Database::close() calls it before it takes the Database's
    // lock, which the listener may wait for.
    void stop();
    bool isRunning() const;

    // Decodes one answer of the listener: a counts pattern that is a table's
    // code calls the update listeners with that table's name; a "kick" logs
    // the session table and calls the kick listeners (after the update
    // listeners). Listeners run in registration order on a copy of the
    // lists; when listeners throw, the others still run and the first error
    // is thrown afterwards. Runs on the listener thread.
    void onUpdate(const EventCounts& counts);
    // The table name that the counts' pattern of "0".."7" codes, or nothing
    // (no table event, or several tables' patterns merged into no code).
    std::optional<std::string> decodeTableName(const EventCounts& counts) const;

    // Register listeners; callable from any thread. Each runs until its
    // Subscription is reset or destroyed. A call already running on the
    // listener thread is not waited for: reset the Subscription before what
    // the listener refers to goes, and stop the listener (close) before
    // that when it may be running.
    Subscription addUpdateListener(UpdateListenerFunction listener);
    Subscription addKickListener(KickListenerFunction listener);

private:
    Database& database_;
    mutable std::mutex threadMutex_;
    std::shared_ptr<UpdateListener> thread_;
    ListenerList<const std::string&> updateListeners_;
    ListenerList<> kickListeners_;
};

}  // namespace vexa::persistence

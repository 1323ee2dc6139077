// Database: the change listener and the decoding of its answers.
//
// Every described table's trigger posts the events of its code ("0" to "7",
// one per binary digit that is 1), and the session table's trigger posts
// "kick". The listener thread (updatelistener.h) waits for them on a
// connection of its own and hands each answer to onUpdate, which runs on
// that thread: it names the changed table to the update listeners and
// reports a deleted session to the kick listeners. The listeners only hand
// the news to the GUI thread; the GUI thread then reads what changed
// (getChangedIdList, Table::onDBChanged).
//
// Several tables changing between two answers merge their patterns into a
// code that belongs to another table or to none. Nothing is lost by that:
// the changes stay above their tables' last known versions until those
// tables' next events.
//
// Locks: the listener lists have a lock of their own, and listeners are
// called on a copy outside it, so a listener may add or remove listeners.
// The session dump uses the shared connection under the Database's lock,
// like every statement of the GUI thread; close() stops the listener
// before it takes that lock, so the two never wait for each other.
#include <exception>

#include "vexa/core/logger.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/updatelistener.h"

namespace vexa::persistence {

namespace {

constexpr std::size_t kCodeDigits = 8;
const std::string kKickEvent = "kick";

std::uint32_t countOf(const Database::EventCounts& counts, const std::string& name) {
    const auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

// A value as the session dump shows it: texts quoted, others as they print.
std::string dumpText(const Value& v) {
    if (v.isBytes()) return Value(v.asBytes().data).repr();
    return v.repr();
}

// Runs `call`; its error is kept as `first` when it is the first one.
template <class F>
void callKeepingFirstError(F&& call, std::exception_ptr& first) {
    try {
        call();
    } catch (const std::exception& e) {
        if (!first) first = std::current_exception();
        else debug("Database.onUpdate(): a further listener failed as well", e.what());
    } catch (...) {
        if (!first) first = std::current_exception();
        else debug("Database.onUpdate(): a further listener failed as well");
    }
}

}  // namespace

const std::vector<std::string>& Database::changeEventNames() {
    static const std::vector<std::string> names = {"0", "1", "2", "3", "4", "5", "6", "7", kKickEvent};
    return names;
}

void Database::startChangeListener() {
    std::lock_guard<std::mutex> lock(changeListenerMutex_);
    // A second initialize keeps the running listener: it decodes with the
    // codes of the moment, and its wait has missed nothing.
    if (changeListener_ && changeListener_->isRunning()) return;
    changeListener_.reset();
    // Without the listener the program still works, only without live
    // updates (as after a lost listener connection); a refused event
    // connection (its second port blocked, say) must not stop the start-up.
    try {
        // The local mode's connection string is the resolved path.
        auto listener = std::make_shared<UpdateListener>(
            changeEventNames(), server_, server_.empty() ? connectionString_ : databasePath_, account, password_,
            [this](const EventCounts& counts) { onUpdate(counts); });
        listener->start();
        changeListener_ = std::move(listener);
    } catch (const std::exception& e) {
        debug("Database.startChangeListener(): the change listener could not start:\n" + std::string(e.what()));
    }
}

void Database::stopChangeListener() {
    std::shared_ptr<UpdateListener> listener;
    {
        std::lock_guard<std::mutex> lock(changeListenerMutex_);
        listener = std::move(changeListener_);
    }
    if (listener) listener->stop();
}

bool Database::isChangeListenerRunning() const {
    std::lock_guard<std::mutex> lock(changeListenerMutex_);
    return changeListener_ && changeListener_->isRunning();
}

std::optional<std::string> Database::decodeTableName(const EventCounts& counts) const {
    std::string pattern(kCodeDigits, '0');
    for (std::size_t i = 0; i < kCodeDigits; ++i)
        if (countOf(counts, std::to_string(i)) > 0) pattern[i] = '1';
    if (pattern.find('1') == std::string::npos) return std::nullopt;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto it = codeToName_.find(pattern);
    if (it == codeToName_.end()) return std::nullopt;
    return it->second;
}

void Database::onUpdate(const EventCounts& counts) {
    std::exception_ptr firstError;

    if (const std::optional<std::string> table = decodeTableName(counts)) {
        std::vector<std::pair<ListenerId, UpdateListenerFunction>> listeners;
        {
            std::lock_guard<std::mutex> lock(listenersMutex_);
            listeners = updateListeners_;
        }
        for (const auto& [id, listener] : listeners) callKeepingFirstError([&] { listener(*table); }, firstError);
    }

    if (countOf(counts, kKickEvent) > 0) {
        debug("Database.onUpdate(): received kick trigger, firing kick event...");
        // The dump is for the log only: when it fails, the kick listeners
        // still learn of the kick.
        try {
            std::string dump;
            inReadTransaction([&](fb::Transaction& tr) {
                fb::ResultSet rows = tr.query("SELECT * FROM vexa_loggedin");
                while (rows.next()) {
                    std::string line = "(";
                    for (std::size_t i = 0; i < rows.row().size(); ++i)
                        line += (i ? ", " : "") + dumpText(rows.row()[i]);
                    dump += (dump.empty() ? "" : "\n") + line + ")";
                }
            });
            debug("Database.onUpdate(): Dump of table 'vexa_loggedin':\n" + dump);
        } catch (const std::exception& e) {
            debug("Database.onUpdate(): the session table could not be read", e.what());
        }
        std::vector<std::pair<ListenerId, KickListenerFunction>> listeners;
        {
            std::lock_guard<std::mutex> lock(listenersMutex_);
            listeners = kickListeners_;
        }
        for (const auto& [id, listener] : listeners) callKeepingFirstError([&] { listener(); }, firstError);
    }

    if (firstError) std::rethrow_exception(firstError);
}

Database::ListenerId Database::addUpdateListener(UpdateListenerFunction listener) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    updateListeners_.emplace_back(++lastListenerId_, std::move(listener));
    return lastListenerId_;
}

bool Database::removeUpdateListener(ListenerId id) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    return std::erase_if(updateListeners_, [id](const auto& entry) { return entry.first == id; }) > 0;
}

Database::ListenerId Database::addKickListener(KickListenerFunction listener) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    kickListeners_.emplace_back(++lastListenerId_, std::move(listener));
    return lastListenerId_;
}

bool Database::removeKickListener(ListenerId id) {
    std::lock_guard<std::mutex> lock(listenersMutex_);
    return std::erase_if(kickListeners_, [id](const auto& entry) { return entry.first == id; }) > 0;
}

}  // namespace vexa::persistence

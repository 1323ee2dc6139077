// The change listener of a Database (see changelistener.h).
#include "vexa/persistence/changelistener.h"

#include <exception>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/fillmessage.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/updatelistener.h"

namespace vexa::persistence {

namespace {

constexpr std::size_t kCodeDigits = 8;
const std::string kKickEvent = "kick";

std::uint32_t countOf(const ChangeListener::EventCounts& counts, const std::string& name) {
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

const std::vector<std::string>& ChangeListener::changeEventNames() {
    static const std::vector<std::string> names = {"0", "1", "2", "3", "4", "5", "6", "7", kKickEvent};
    return names;
}

ChangeListener::ChangeListener(Database& database) : database_(database) {}

ChangeListener::~ChangeListener() { stop(); }

void ChangeListener::start() {
    std::lock_guard<std::mutex> lock(threadMutex_);
    // A second initialize keeps the running listener: it decodes with the
    // codes of the moment, and its wait has missed nothing.
    if (thread_ && thread_->isRunning()) return;
    thread_.reset();
    // Without the listener this workstation would never see other
    // workstations' changes nor its own kick: a listener that cannot start
    // (its event connection refused, say) fails the start with its reason.
    try {
        // The local mode's connection string is the resolved path.
        const std::string& server = database_.getServer();
        auto listener = std::make_shared<UpdateListener>(
            changeEventNames(), server, server.empty() ? database_.getConnectionString() : database_.getDatabasePath(),
            Database::account, database_.password_, [this](const EventCounts& counts) { onUpdate(counts); });
        listener->start();
        thread_ = std::move(listener);
    } catch (const std::exception& e) {
        debug("Database.startChangeListener(): the change listener could not start:\n" + std::string(e.what()));
        throw ChangeListenerError(
            fillMessage(_I("The changes of other workstations cannot be followed: %s"), {e.what()}));
    }
}

void ChangeListener::stop() {
    std::shared_ptr<UpdateListener> listener;
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        listener = std::move(thread_);
    }
    if (listener) listener->stop();
}

bool ChangeListener::isRunning() const {
    std::lock_guard<std::mutex> lock(threadMutex_);
    return thread_ && thread_->isRunning();
}

std::optional<std::string> ChangeListener::decodeTableName(const EventCounts& counts) const {
    std::string pattern(kCodeDigits, '0');
    for (std::size_t i = 0; i < kCodeDigits; ++i)
        if (countOf(counts, std::to_string(i)) > 0) pattern[i] = '1';
    if (pattern.find('1') == std::string::npos) return std::nullopt;
    std::lock_guard<std::recursive_mutex> lock(database_.mutex_);
    const auto it = database_.codeToName_.find(pattern);
    if (it == database_.codeToName_.end()) return std::nullopt;
    return it->second;
}

void ChangeListener::onUpdate(const EventCounts& counts) {
    std::exception_ptr firstError;

    if (const std::optional<std::string> table = decodeTableName(counts))
        callKeepingFirstError([&] { updateListeners_.fire(*table); }, firstError);

    if (countOf(counts, kKickEvent) > 0) {
        debug("Database.onUpdate(): received kick trigger, firing kick event...");
        // The dump is for the log only: when it fails, the kick listeners
        // still learn of the kick.
        try {
            std::string dump;
            database_.inReadTransaction([&](fb::Transaction& tr) {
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
        callKeepingFirstError([&] { kickListeners_.fire(); }, firstError);
    }

    if (firstError) std::rethrow_exception(firstError);
}

Subscription ChangeListener::addUpdateListener(UpdateListenerFunction listener) {
    return updateListeners_.add(std::move(listener));
}

Subscription ChangeListener::addKickListener(KickListenerFunction listener) {
    return kickListeners_.add(std::move(listener));
}

}  // namespace vexa::persistence

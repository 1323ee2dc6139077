// Database: the connection, the local mode, the kept statements and the
// transaction helpers that every other part of the class runs its SQL in.
#include <cctype>
#include <ctime>
#include <filesystem>
#include <thread>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/platform.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/bulkbatch.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/privileges.h"
#include "vexa/persistence/schemasync.h"
#include "vexa/persistence/sessions.h"
#include "vexa/persistence/firebird/embedded.h"
#include "vexa/persistence/firebird/service.h"
#include "vexa/persistence/firebird/statement.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::persistence {

namespace {

// A conflict with another workstation's transaction is retried this often
// before it is reported; with waiting transactions a conflict only arises
// after the other one ended, so every retry can make progress.
constexpr int maxConflictRetries = 1000;
// The bytes of the holder text besides the user and computer names:
// " on ", " at " and "HH:MM DD/MM/YYYY".
constexpr std::size_t holderFixedBytes = 4 + 4 + 16;
constexpr std::size_t holderMaxBytes = 60;

std::filesystem::path userDataDirectory() { return baseDirectory() / "user-data"; }

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::mutex g_localModeMutex;
bool g_localModePrepared = false;

}  // namespace

void prepareLocalDatabaseMode() {
    std::lock_guard<std::mutex> lock(g_localModeMutex);
    if (g_localModePrepared) return;
    const std::filesystem::path root = userDataDirectory() / "firebird";
    fb::prepareEmbeddedEnvironment(root, root / "lock");
    g_localModePrepared = true;
}

std::string databasePassword() {
    try {
        if (std::optional<std::string> value = getSetting("databasepassword")) return *value;
    } catch (const std::exception& e) {
        debug("databasePassword: the settings could not be read", e.what());
    }
    return "kqz";
}

std::string getFirebirdVersion(const std::string& host, const std::string& password) {
    fb::Service service(host.empty() ? std::string("service_mgr") : host + ":service_mgr", Database::account,
                        password);
    return service.serverVersion();
}

bool serverVersionIsSupported(const std::string& versionText) {
    std::string text = versionText;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    static const std::string marker = "Firebird ";
    const std::size_t at = text.rfind(marker);
    if (at == std::string::npos) return false;
    const std::string number = text.substr(at + marker.size());
    const std::size_t dot = number.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 == number.size()) return false;
    for (std::size_t i = 0; i < number.size(); ++i)
        if (i != dot && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
    if (dot > 3) return true;  // a major version of four digits or more
    return std::stoi(number.substr(0, dot)) >= 3;
}

Database::Database(pugi::xml_node databaseElement, std::string server, std::string databasePath,
                   std::string password)
    : server_(std::move(server)),
      databasePath_(std::move(databasePath)),
      password_(std::move(password)),
      userName_(userName()),
      computerName_(computerName()) {
    if (databaseElement) description_.append_copy(databaseElement);
    if (server_.empty()) {
        std::filesystem::path local(databasePath_);
        if (local.is_relative()) local = userDataDirectory() / local;
        connectionString_ = local.lexically_normal().string();
    } else {
        connectionString_ = server_ + ":" + databasePath_;
    }
    bulk_ = std::make_unique<BulkBatch>(*this);
    schema_ = std::make_unique<SchemaSync>(*this);
    sessions_ = std::make_unique<Sessions>(*this);
    privileges_ = std::make_unique<PrivilegeStore>(*this);
    changes_ = std::make_unique<ChangeListener>(*this);
    connect();
}

void Database::initialize() {
    schema_->synchronise();
    changes_->start();
}

Database::~Database() {
    try {
        close();
    } catch (const std::exception& e) {
        debug("Database: closing failed", e.what());
    }
}

void Database::connect() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (attachment_.isConnected()) return;
    openConnection();
    debug(format("Connected to database server '%s', database '%s'", server_.empty() ? "(local)" : server_,
                 databasePath_));
}

void Database::openConnection() {
    if (!server_.empty()) {
        attachment_ = fb::Attachment::connect(connectionString_, account, password_);
        return;
    }
    // The local mode: the file is created on the first start, owned by the
    // program's account.
    prepareLocalDatabaseMode();
    const std::filesystem::path file(connectionString_);
    if (std::filesystem::exists(file)) {
        attachment_ = fb::Attachment::connect(connectionString_, account, password_);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    try {
        attachment_ = fb::Attachment::create(connectionString_, account, password_);
        debug(format("Created the local database %s", connectionString_));
    } catch (const fb::Error&) {
        // Another copy of the program may have created it a moment ago.
        if (!std::filesystem::exists(file)) throw;
        attachment_ = fb::Attachment::connect(connectionString_, account, password_);
    }
}

void Database::close() {
    // Before the lock: the listener thread may be waiting for it (the
    // session dump), and joining it while holding the lock would deadlock.
    changes_->stop();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    try {
        bulk_->commit();
    } catch (const std::exception& e) {
        debug("Database: the open batch of a bulk write was lost at closing", e.what());
    }
    dropPreparedStatements();
    if (attachment_.isConnected()) {
        attachment_.detach();
        debug("Database connection closed");
    }
}

bool Database::isConnected() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return attachment_.isConnected();
}

fb::Attachment& Database::getConnection() {
    if (!attachment_.isConnected()) throw fb::Error("the database connection is closed");
    return attachment_;
}

void Database::setWorkstation(std::string userName, std::string computerName) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    userName_ = std::move(userName);
    computerName_ = std::move(computerName);
}

// The user and computer names as the holder text carries them: shortened,
// the longer one first, so that the whole text fits its column. The release
// check compares with the same shortened names.
namespace {
std::pair<std::string, std::string> holderNames(const std::string& user, const std::string& computer) {
    const std::size_t room = holderMaxBytes - holderFixedBytes;
    if (user.size() + computer.size() <= room) return {user, computer};
    const std::size_t half = room / 2;
    if (user.size() <= half) return {user, cutUtf8(computer, room - user.size())};
    if (computer.size() <= half) return {cutUtf8(user, room - computer.size()), computer};
    const std::string u = cutUtf8(user, half);
    return {u, cutUtf8(computer, room - u.size())};
}
}  // namespace

std::string Database::lockHolderText() const {
    const auto [user, computer] = holderNames(userName_, computerName_);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%H:%M %d/%m/%Y", &local);
    return formatTexts("%s %s %s %s %s", {user, "on", computer, "at", when});
}

bool Database::isOwnLockHolder(const std::string& holderText) const {
    const std::size_t on = holderText.find(" on ");
    if (on == std::string::npos) return false;
    const auto [user, computer] = holderNames(userName_, computerName_);
    return holderText.substr(0, on) == user && holderText.compare(on + 4, computer.size(), computer) == 0;
}

// ---- statements and transactions -------------------------------------------

fb::Statement& Database::prepared(fb::Transaction& tr, const std::string& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<fb::Statement>(tr, sql)).first;
    return *it->second;
}

void Database::dropPreparedStatements() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    statements_.clear();
}

void Database::inWriteTransaction(const Work& work) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // What this write changes must not wait for the batch, nor be seen
    // before the batch's own records.
    bulk_->commit();
    for (int attempt = 1;; ++attempt) {
        fb::Transaction tr(getConnection());
        try {
            work(tr);
            tr.commit();
            return;
        } catch (const fb::Error& e) {
            // The destructor rolls the attempt back.
            if (!e.isLockConflict() || attempt >= maxConflictRetries) throw;
        }
        if (attempt % 10 == 0) std::this_thread::yield();
    }
}

void Database::inReadTransaction(const Work& work) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (bulk_->active()) {
        // The batch is opened here too: a read of its own would start (and
        // on a local database write the header of) a transaction each time.
        work(bulk_->open());
        return;
    }
    fb::Transaction tr(getConnection(), fb::Access::ReadOnly);
    work(tr);
    tr.commit();
}

void Database::executeAndCommit(const std::string& sql) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bulk_->commit();
    fb::Transaction tr(getConnection(), fb::Access::ReadWrite, ddlLockTimeoutSeconds);
    tr.execute(sql);
    tr.commit();
}

bool Database::executeIgnoringFailure(const std::string& sql) {
    try {
        executeAndCommit(sql);
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

}  // namespace vexa::persistence

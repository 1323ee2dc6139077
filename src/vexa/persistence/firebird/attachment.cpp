/*
 * Opens, creates, detaches and drops databases, with the live handle kept in an AttachmentCore
 * that an Attachment holds by shared pointer. ping() and dropDatabase() reach the handle through
 * get(), which throws once the connection is closed. enlist() records transactions as weak
 * references, so that detach() can roll back those still running before it ends the connection. A
 * handle is forgotten only after the library call that consumes it has succeeded.
 */
#include "vexa/persistence/firebird/attachment.h"

#include "vexa/persistence/firebird/handles.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::fb {

namespace detail {

// A destructor must not throw, so a failed detach goes unreported; the reference then stays in
// `attachment`, which releases it when it is destroyed itself.
AttachmentCore::~AttachmentCore() {
    if (!attachment) return;
    Status st;
    attachment->detach(&st);
    if (!st.failed()) attachment.forget();
}

Firebird::IAttachment* AttachmentCore::get() const {
    if (!attachment) throw Error("the connection to " + database + " is closed");
    return attachment.get();
}

// Does nothing when called again, since a null handle means the transaction has ended. A
// successful rollback consumes the interface, so release() is needed only after a failure.
void TransactionState::end() {
    if (!handle) return;
    Status st;
    handle->rollback(&st);
    if (st.failed()) handle->release();
    handle = nullptr;
}

void AttachmentCore::enlist(const std::shared_ptr<TransactionState>& transaction) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops entries whose transaction was destroyed or has ended; otherwise the list would grow
    // with every transaction enlisted on a long-lived connection.
    std::erase_if(transactions_, [](const std::weak_ptr<TransactionState>& t) {
        const auto s = t.lock();
        return !s || !s->handle;
    });
    transactions_.push_back(transaction);
}

void AttachmentCore::detach() {
    if (!attachment) return;
    {
        // The server refuses to detach while a transaction holds changes, and
        // leaves the connection half shut; end them first.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& t : transactions_)
            if (const auto s = t.lock()) s->end();
        transactions_.clear();
    }
    Status st;
    attachment->detach(&st);
    // A failure throws before forget(), so the attachment still counts as connected, although its
    // transactions have already been ended.
    st.check();
    attachment.forget();
}

}  // namespace detail

Attachment::Attachment() = default;
Attachment::Attachment(std::shared_ptr<detail::AttachmentCore> core) : core_(std::move(core)) {}
Attachment::~Attachment() = default;
Attachment::Attachment(Attachment&&) noexcept = default;
Attachment& Attachment::operator=(Attachment&&) noexcept = default;

Attachment Attachment::connect(const std::string& database, const std::string& user,
                               const std::string& password) {
    detail::Xpb dpb(Firebird::IXpbBuilder::DPB);
    detail::addConnectionParameters(dpb, user, password);
    detail::Status st;
    auto core = std::make_shared<detail::AttachmentCore>();
    core->database = database;
    core->attachment = detail::Ref<Firebird::IAttachment>::adopt(
        detail::provider()->attachDatabase(&st, database.c_str(), dpb.length(), dpb.buffer()));
    st.check();
    return Attachment(std::move(core));
}

Attachment Attachment::create(const std::string& database, const std::string& user,
                              const std::string& password, const DatabaseOptions& options) {
    detail::Xpb dpb(Firebird::IXpbBuilder::DPB);
    detail::addConnectionParameters(dpb, user, password);
    if (!options.charset.empty()) dpb.string(isc_dpb_set_db_charset, options.charset);
    if (options.pageSize) dpb.integer(isc_dpb_page_size, static_cast<int>(options.pageSize));
    detail::Status st;
    auto core = std::make_shared<detail::AttachmentCore>();
    core->database = database;
    core->attachment = detail::Ref<Firebird::IAttachment>::adopt(
        detail::provider()->createDatabase(&st, database.c_str(), dpb.length(), dpb.buffer()));
    st.check();
    return Attachment(std::move(core));
}

bool Attachment::isConnected() const { return core_ && core_->attachment; }

const std::string& Attachment::database() const {
    // Static because a reference is returned: it has to outlive the call when there is no core, as
    // in a default-constructed or moved-from object.
    static const std::string none;
    return core_ ? core_->database : none;
}

void Attachment::detach() {
    if (core_) core_->detach();
}

void Attachment::dropDatabase() {
    if (!core_) throw Error("not connected");
    detail::Status st;
    core_->get()->dropDatabase(&st);
    st.check();
    // The successful drop has released the interface already; without this the core's destructor
    // would call detach() on it.
    core_->attachment.forget();
}

void Attachment::ping() {
    if (!core_) throw Error("not connected");
    detail::Status st;
    core_->get()->ping(&st);
    st.check();
}

std::int64_t Attachment::userAttachmentCount() {
    Transaction tr(*this, Access::ReadOnly);
    // Monitoring tables show one stable snapshot per transaction, so each call starts its own to
    // get a current count.
    const Value n = tr.executeScalar("select count(*) from mon$attachments where mon$system_flag = 0");
    tr.commit();
    return n.asInt();
}

}  // namespace vexa::fb

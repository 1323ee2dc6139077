/*
 * Wraps a Firebird services-manager connection behind a private state that is created in the
 * constructor and detached when it is destroyed. Backup and restore each build a start block and
 * hand it to the state's run(), which starts the action and polls its output until it ends. The
 * version text takes one query and is cut out of the raw reply. Counting connections does not use
 * the service at all: it opens an ordinary attachment with the stored host prefix and account.
 */
#include "vexa/persistence/firebird/service.h"

#include <vector>

#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/client.h"

namespace vexa::fb {

struct Service::State {
    detail::Ref<Firebird::IService> service;
    std::string hostPrefix;  // "host:" or empty for the embedded engine
    std::string user, password;

    ~State() {
        // Nothing is held when attaching failed in the constructor, since the state exists before
        // the attach.
        if (!service) return;
        detail::Status st;
        service->detach(&st);
        // A successful detach already gives up the interface reference, so the holder must drop
        // its pointer without releasing it again.
        if (!st.failed()) service.forget();
    }

    // Runs a query for `item` and answers the raw reply.
    std::vector<unsigned char> query(unsigned char item) {
        std::vector<unsigned char> reply(16384);
        detail::Status st;
        service->query(&st, 0, nullptr, 1, &item, static_cast<unsigned>(reply.size()), reply.data());
        st.check();
        return reply;
    }

    // Starts an action and reads its output until the service ends; the
    // server reports a failed action in the status of the last query.
    void run(detail::Xpb& spb) {
        detail::Status st;
        service->start(&st, spb.length(), spb.buffer());
        st.check();
        for (;;) {
            const std::vector<unsigned char> reply = query(isc_info_svc_line);
            bool more = false;
            for (std::size_t i = 0; i < reply.size() && reply[i] != isc_info_end;) {
                const unsigned char item = reply[i];
                // These two markers are single bytes with no length behind them, and both mean
                // that the server has more to say.
                if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                    more = true;
                    ++i;
                    continue;
                }
                if (i + 3 > reply.size()) break;
                // The length is two bytes, low byte first: 0x2C 0x01 gives 44 + 256 = 300, and the
                // next item then starts 303 bytes further on.
                const unsigned length = reply[i + 1] | unsigned(reply[i + 2]) << 8;
                // The text itself is dropped; a non-empty line only shows that the action is still
                // talking. An empty line without a marker ends the loop.
                if (item == isc_info_svc_line && length > 0) more = true;
                i += 3 + length;
            }
            if (!more) return;
        }
    }
};

Service::Service(const std::string& serviceManager, const std::string& user, const std::string& password)
    : state_(std::make_unique<State>()) {
    // The last colon separates the host: "localhost/3051:service_mgr" gives the prefix
    // "localhost/3051:", colon included, ready to be put before a database path.
    const std::size_t colon = serviceManager.rfind(':');
    if (colon != std::string::npos) state_->hostPrefix = serviceManager.substr(0, colon + 1);
    state_->user = user;
    state_->password = password;
    detail::Xpb spb(Firebird::IXpbBuilder::SPB_ATTACH);
    if (!user.empty()) spb.string(isc_spb_user_name, user);
    if (!password.empty()) spb.string(isc_spb_password, password);
    detail::Status st;
    state_->service = detail::Ref<Firebird::IService>::adopt(
        detail::provider()->attachServiceManager(&st, serviceManager.c_str(), spb.length(), spb.buffer()));
    st.check();
}

Service::~Service() = default;
Service::Service(Service&&) noexcept = default;
Service& Service::operator=(Service&&) noexcept = default;

std::string Service::serverVersion() {
    const std::vector<unsigned char> reply = state_->query(isc_info_svc_server_version);
    if (reply.size() < 3 || reply[0] != isc_info_svc_server_version)
        throw Error("the server did not tell its version");
    const unsigned length = reply[1] | unsigned(reply[2]) << 8;
    // The stated length is checked against the buffer before the text is read from it.
    if (3 + length > reply.size()) throw Error("the server did not tell its version");
    return std::string(reinterpret_cast<const char*>(reply.data() + 3), length);
}

void Service::backup(const std::string& database, const std::string& backupFile) {
    detail::Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.string(isc_spb_dbname, database);
    spb.string(isc_spb_bkp_file, backupFile);
    state_->run(spb);
}

void Service::restore(const std::string& backupFile, const std::string& database, RestoreMode mode) {
    detail::Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.string(isc_spb_bkp_file, backupFile);
    spb.string(isc_spb_dbname, database);
    spb.integer(isc_spb_options, mode == RestoreMode::Replace ? isc_spb_res_replace : isc_spb_res_create);
    state_->run(spb);
}

std::int64_t Service::attachmentCount(const std::string& database) {
    Attachment att = Attachment::connect(state_->hostPrefix + database, state_->user, state_->password);
    // The attachment opened here counts itself, hence the minus one.
    const std::int64_t n = att.userAttachmentCount() - 1;
    att.detach();
    return n;
}

}  // namespace vexa::fb

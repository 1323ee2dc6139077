/*
 * Wraps the client library's entry points, status reporting and parameter blocks for the rest of
 * the layer. The interface getters fetch their pointer on first use and keep it. Each Xpb call
 * passes its own Status to the library and checks it at once, so a failure leaves as an Error
 * built by errorFromVector() from the status vector. A parameter block is filled first, then
 * handed over through length() and buffer().
 */
#include "vexa/persistence/firebird/client.h"

#include <vector>

namespace vexa::fb::detail {

Firebird::IMaster* master() {
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util() {
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider() {
    // Kept for the whole process: releasing it would unload the providers
    // while other threads may still use them.
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() { status_->dispose(); }

void Status::check() {
    if (failed()) throw error();
}

Error Status::error() const { return errorFromVector(wrapper_.getErrors()); }

Error errorFromVector(const std::intptr_t* vector) {
    // The text as the library formats it for people; the codes walked from the
    // vector: pairs of tag and value, except cstring which has two values.
    Firebird::IStatus* st = master()->getStatus();
    st->setErrors(vector);
    // Zero-filled, so the text reads as an empty string if nothing is written, and the fallback
    // message below applies.
    std::vector<char> text(4096);
    util()->formatStatus(text.data(), static_cast<unsigned>(text.size()), st);
    st->dispose();
    std::string message(text.data());
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();

    std::vector<std::intptr_t> codes;
    std::string sqlState;
    // Steps two slots per entry, three for a cstring (tag, length, pointer). For gds,
    // isc_io_error, cstring, 5, pointer, gds, X, end, the walk visits offsets 0, 2 and 5 and
    // collects isc_io_error and X. A wrong step would read a pointer or length as a tag.
    for (const std::intptr_t* p = vector; p && *p != isc_arg_end;) {
        const std::intptr_t tag = p[0];
        if (tag == isc_arg_gds) codes.push_back(p[1]);
        if (tag == isc_arg_sql_state && p[1]) sqlState = reinterpret_cast<const char*>(p[1]);
        p += (tag == isc_arg_cstring) ? 3 : 2;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(vector)));
    // A state carried in the vector wins; only without one is it derived from the error codes.
    if (sqlState.empty()) {
        char state[FB_SQLSTATE_SIZE] = {};
        fb_sqlstate(state, reinterpret_cast<const ISC_STATUS*>(vector));
        sqlState = state;
    }
    if (message.empty()) message = "database error";
    return Error(message, std::move(codes), sqlCode, std::move(sqlState));
}

Xpb::Xpb(unsigned kind) {
    builder_ = util()->getXpbBuilder(&status_, kind, nullptr, 0);
    status_.check();
}

Xpb::~Xpb() { builder_->dispose(); }

Xpb& Xpb::tag(unsigned char t) {
    builder_->insertTag(&status_, t);
    status_.check();
    return *this;
}

Xpb& Xpb::integer(unsigned char t, int value) {
    builder_->insertInt(&status_, t, value);
    status_.check();
    return *this;
}

// Passed as a C string, so the value ends at its first zero byte; bytes() takes an explicit length
// instead.
Xpb& Xpb::string(unsigned char t, const std::string& value) {
    builder_->insertString(&status_, t, value.c_str());
    status_.check();
    return *this;
}

Xpb& Xpb::bytes(unsigned char t, const void* data, unsigned length) {
    builder_->insertBytes(&status_, t, data, length);
    status_.check();
    return *this;
}

unsigned Xpb::length() {
    const unsigned n = builder_->getBufferLength(&status_);
    status_.check();
    return n;
}

// The pointer belongs to the builder: use it while this Xpb lives and before inserting anything
// more.
const unsigned char* Xpb::buffer() {
    const unsigned char* b = builder_->getBuffer(&status_);
    status_.check();
    return b;
}

void addConnectionParameters(Xpb& dpb, const std::string& user, const std::string& password) {
    // Empty credentials are left out of the block rather than sent as empty strings.
    if (!user.empty()) dpb.string(isc_dpb_user_name, user);
    if (!password.empty()) dpb.string(isc_dpb_password, password);
    dpb.string(isc_dpb_lc_ctype, "UTF8");
    dpb.integer(isc_dpb_sql_dialect, 3);
}

}  // namespace vexa::fb::detail

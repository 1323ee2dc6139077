// Internal plumbing of the Firebird layer, shared by its classes and
// included by no file outside src/vexa/persistence/firebird: access to the
// client library's master interface, a status that turns failures into
// fb::Error, counted references to the library's interfaces and parameter
// block builders.
//
// Ownership rule of the library that everything here follows: commit(),
// rollback(), detach(), free(), close() and cancel() release the interface
// when they succeed, and only then; after a failure the caller still holds
// its reference and must release() it.
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <utility>

#include "vexa/persistence/firebird/error.h"

namespace vexa::fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
// The dispatcher: routes a connection string to the remote or embedded provider.
Firebird::IProvider* provider();

// A status for one or more calls; check() throws the failure as fb::Error.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    // Throws fb::Error when the last call failed.
    void check();
    // The failure of the last call as an error object (call only when failed()).
    Error error() const;

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Builds fb::Error from a status vector as the library fills it.
Error errorFromVector(const std::intptr_t* vector);

// One counted reference to a library interface.
template <class T>
class Ref {
public:
    Ref() = default;
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Takes over the reference a library call handed out.
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own to an interface someone else holds.
    static Ref share(T* p) {
        if (p) p->addRef();
        return adopt(p);
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // After a releasing call (commit, detach, free, ...) succeeded: the
    // reference is gone already.
    void forget() { p_ = nullptr; }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }

private:
    T* p_ = nullptr;
};

// A parameter block builder (DPB, SPB, TPB) that disposes itself.
class Xpb {
public:
    explicit Xpb(unsigned kind);
    ~Xpb();
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;

    Xpb& tag(unsigned char t);
    Xpb& integer(unsigned char t, int value);
    Xpb& string(unsigned char t, const std::string& value);
    Xpb& bytes(unsigned char t, const void* data, unsigned length);
    unsigned length();
    const unsigned char* buffer();

private:
    Status status_;
    Firebird::IXpbBuilder* builder_;
};

// The connection parameters every attachment of this program uses: account,
// password and UTF8 as the connection character set.
void addConnectionParameters(Xpb& dpb, const std::string& user, const std::string& password);

}  // namespace vexa::fb::detail

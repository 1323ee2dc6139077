// The named error kinds of the framework. Failures inside the framework are
// raised as one of these and caught by the user interface, which shows the
// message; start-up gates answer go on or stop instead.
#pragma once

#include <stdexcept>
#include <string>

namespace vexa {

// Base of every framework error: carries the message as the user sees it.
class VexaError : public std::runtime_error {
public:
    explicit VexaError(const std::string& message) : std::runtime_error(message) {}
};

#define VEXA_DECLARE_ERROR(Name, Base)                                      \
    class Name : public Base {                                              \
    public:                                                                 \
        explicit Name(const std::string& message = {}) : Base(message) {}   \
    }

// Raised by the column types: a value of the wrong kind ...
VEXA_DECLARE_ERROR(TypeError, VexaError);
// ... or of the right kind but not allowed.
VEXA_DECLARE_ERROR(ValueError, VexaError);

VEXA_DECLARE_ERROR(AddError, VexaError);
VEXA_DECLARE_ERROR(UpdateError, VexaError);
VEXA_DECLARE_ERROR(GetError, VexaError);
VEXA_DECLARE_ERROR(RemoveError, VexaError);
VEXA_DECLARE_ERROR(InvalidTableError, VexaError);
VEXA_DECLARE_ERROR(DeletedError, VexaError);
// An operation that the current edit state of a collection does not allow.
VEXA_DECLARE_ERROR(StateError, VexaError);
VEXA_DECLARE_ERROR(WrongTableError, VexaError);
// A description file (XML) that does not say what it must.
VEXA_DECLARE_ERROR(DescriptionError, VexaError);
// A file or setting that cannot be read.
VEXA_DECLARE_ERROR(IOError, VexaError);

#undef VEXA_DECLARE_ERROR

}  // namespace vexa

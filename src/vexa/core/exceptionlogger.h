// The exception log "exception.log" in the log directory. While the logger
// is bound (the main window binds it as it closes), an uncaught error is
// written there instead of being shown, so that errors during shutdown do
// not raise the exception dialog.
#pragma once

#include <string>

namespace vexa {

// Within a handler: the current call stack (most recent call last, without
// this function's own frames) followed by the type name and message of the
// exception being handled, as "Type: message". Outside a handler: the stack only.
std::string getFormattedException();

// The demangled type name and the message (what()) of the exception being
// handled; empty texts outside a handler.
std::string currentExceptionTypeName();
std::string currentExceptionMessage();

// The current call stack, most recent call last, one frame a line, leaving
// out the `skip` innermost frames.
std::string formatCallStack(int skip);

// Appends "Caught exception. Date: <time>    Version: <version>\n", the
// trace, "<typeName>: <message>" and two line breaks to the exception log.
// Failures to write are ignored.
void logException(const std::string& typeName, const std::string& message, const std::string& trace);

// logException for the exception being handled, with the current call stack.
void logCurrentException();

// From now on an uncaught exception is written to the exception log before
// the program ends.
void bindExceptionLogger();
bool exceptionLoggerBound();
// Undoes bindExceptionLogger (a test process that closed a main window).
void unbindExceptionLogger();

}  // namespace vexa

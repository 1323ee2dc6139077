/*
 * Turns the exception being handled and the current call stack into text, and appends it to the
 * exception log. Binding installs a terminate handler that logs first and then hands over to the
 * handler that was there before. g_bound and g_previousTerminate carry that state between binding,
 * termination and unbinding.
 */
#include "vexa/core/exceptionlogger.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "vexa/core/globals.h"
#include "vexa/core/logfilewriter.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"

namespace vexa {

namespace {

std::atomic<bool> g_bound{false};
std::terminate_handler g_previousTerminate = nullptr;

// __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name that it
// cannot demangle comes back as it was.
std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// "binary(mangled+0x1f) [0x...]" -> "binary(demangled+0x1f) [0x...]"
std::string demangleFrame(const std::string& frame) {
    std::size_t open = frame.find('(');
    std::size_t plus = frame.find('+', open);
    // A frame without a symbol, such as "binary(+0x1f) [0x...]", has nothing between the bracket
    // and the plus and stays as it is.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    return frame.substr(0, open + 1) + demangle(frame.substr(open + 1, plus - open - 1).c_str()) + frame.substr(plus);
}

[[noreturn]] void terminateWithLog() {
    // std::terminate can also be called with no exception active; then there is nothing to log.
    if (std::current_exception()) logCurrentException();
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

}  // namespace

std::string formatCallStack(int skip) {
    std::vector<void*> frames(128);
    int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    // This function's own frame is not part of the caller's stack.
    ++skip;
    std::string out;
    if (n <= skip) return out;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames.data(), n), std::free);
    // backtrace puts the innermost frame first, so counting down prints the most recent call last.
    // With n = 10 and a passed skip of 1, skip is now 2 and frames 9 down to 2 are printed.
    for (int i = n - 1; i >= skip; --i) {
        out += "  ";
        out += symbols ? demangleFrame(symbols.get()[i]) : std::string("?");
        out += '\n';
    }
    return out;
}

std::string currentExceptionTypeName() {
    if (!std::current_exception()) return {};
    std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : std::string();
}

std::string currentExceptionMessage() {
    std::exception_ptr e = std::current_exception();
    if (!e) return {};
    // An exception_ptr gives no access to its object, so rethrowing is the way to reach what().
    // Exceptions not derived from std::exception give an empty message.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
    }
    return {};
}

std::string getFormattedException() {
    std::string out = "Call stack (most recent call last):\n" + formatCallStack(1);
    if (std::current_exception()) out += currentExceptionTypeName() + ": " + currentExceptionMessage() + "\n";
    return out;
}

void logException(const std::string& typeName, const std::string& message, const std::string& trace) {
    std::string entry = "Caught exception. Date:  " + formatLocalTime() + "    Version: " + kProgramVersion + "\n";
    entry += trace;
    if (!trace.empty() && trace.back() != '\n') entry += '\n';
    entry += typeName + ": " + message;
    entry += "\n\n";
    appendToFile(getLogfilePath("exception.log"), entry);
}

void logCurrentException() {
    logException(currentExceptionTypeName(), currentExceptionMessage(),
                 "Call stack (most recent call last):\n" + formatCallStack(1));
}

void bindExceptionLogger() {
    // A second bind must stop here: it would save terminateWithLog as its own predecessor, and the
    // handler would then call itself without end.
    if (g_bound.exchange(true)) return;
    g_previousTerminate = std::set_terminate(terminateWithLog);
}

bool exceptionLoggerBound() { return g_bound.load(); }

void unbindExceptionLogger() {
    if (!g_bound.exchange(false)) return;
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
}

}  // namespace vexa

// The debug log. Every `debug` call writes one line: the program version, the
// local time and the string forms of its arguments joined by ", ". The line
// is appended in UTF-8 to "debug.log" in the log directory (the file is
// opened and closed for each line) and, when the program runs verbose, also
// printed on the console. Logging never throws and may be called from any
// thread.
#pragma once

#include <concepts>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vexa/core/value.h"

namespace vexa {

// With verbose on, every log line is also printed on the standard output.
void setVerbose(bool verbose);
bool isVerbose();

// The local time as "%04d/%02d/%02d %02d:%02d:%02d".
std::string formatLocalTime();

// Writes one log line made of the given texts; what `debug` calls.
void writeDebugLine(const std::vector<std::string>& parts);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The string form of one log argument: texts as they are, truth values as
// "True"/"False", numbers as Value prints them.
template <class T>
std::string logText(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Value>) {
        return v.str();
    } else if constexpr (std::is_same_v<U, ValueList>) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i].repr();
        return out + "]";
    } else if constexpr (IsOptional<U>::value) {
        return v ? logText(*v) : std::string("None");
    } else if constexpr (std::is_same_v<U, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<U, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_integral_v<U>) {
        return std::to_string(v);
    } else if constexpr (std::is_floating_point_v<U>) {
        return Value(static_cast<double>(v)).str();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<U, std::filesystem::path>) {
        return v.string();
    } else if constexpr (std::is_base_of_v<std::exception, U>) {
        return v.what();
    } else {
        std::ostringstream out;
        out << v;
        return out.str();
    }
}

}  // namespace detail

// Writes one log line with the string forms of `args` joined by ", ".
template <class... Args>
void debug(const Args&... args) {
    writeDebugLine({detail::logText(args)...});
}

}  // namespace vexa

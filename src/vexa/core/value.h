// The program value: what cards, collections, column types and the database
// layer pass around. A value is exactly one of
//   no value (None), a truth value, a whole number, a floating-point number,
//   a text (UTF-8) or a byte string.
// The kinds never convert into each other silently: a truth value is not a
// whole number and a whole number is not a floating-point number, which the
// column types rely on when they validate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa {

// A byte string: arbitrary bytes, kept apart from text.
struct Bytes {
    std::string data;
    bool operator==(const Bytes&) const = default;
    auto operator<=>(const Bytes&) const = default;
};

struct None {
    bool operator==(const None&) const = default;
    auto operator<=>(const None&) const = default;
};

class Value {
public:
    enum class Kind { None, Bool, Int, Float, Text, Bytes };

    Value() = default;
    Value(None) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Bytes b) : v_(std::move(b)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isFloat() const { return kind() == Kind::Float; }
    bool isText() const { return kind() == Kind::Text; }
    bool isBytes() const { return kind() == Kind::Bytes; }

    // Accessors: the value must be of that kind (checked with an assert).
    bool asBool() const { return std::get<bool>(v_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
    double asFloat() const { return std::get<double>(v_); }
    const std::string& asText() const { return std::get<std::string>(v_); }
    const Bytes& asBytes() const { return std::get<Bytes>(v_); }

    // A short debugging form in the style of a literal: None, True, 12,
    // 12.5, 'text', b'bytes'. Used in messages that quote a value.
    std::string repr() const;
    // The plain string form used in log lines: texts without quotes.
    std::string str() const;
    // Name of the kind as messages show it: "NoneType", "bool", "int",
    // "float", "str", "bytes".
    std::string kindName() const;
    static std::string kindName(Kind k);

    bool operator==(const Value& o) const = default;
    // Orders first by kind, then by value; lets values key maps and sort.
    auto operator<=>(const Value& o) const = default;

private:
    std::variant<None, bool, std::int64_t, double, std::string, Bytes> v_;
};

using ValueList = std::vector<Value>;

}  // namespace vexa

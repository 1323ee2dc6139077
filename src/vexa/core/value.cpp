/*
 * Turns a Value into text by switching on its kind; repr adds quotes for texts and bytes and
 * leaves the other kinds to str.
 */
#include "vexa/core/value.h"

#include <cstdio>
#include <cstdlib>

namespace vexa {

std::string Value::kindName(Kind k) {
    switch (k) {
        case Kind::None: return "NoneType";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::Text: return "str";
        case Kind::Bytes: return "bytes";
    }
    return "?";
}

std::string Value::kindName() const { return kindName(kind()); }

static std::string formatFloat(double d) {
    // Shortest text that reads back to the same number, like a literal.
    char buf[64];
    // 17 significant digits are enough for any double, so the loop ends with an exact text; 0.5
    // stops at the first. NaN equals nothing and runs through, still giving "nan".
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::string s = buf;
    // Keeps a float apart from a whole number: 12.0 prints as "12" and becomes "12.0". The 'n'
    // spares "inf" and "nan".
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string Value::str() const {
    switch (kind()) {
        case Kind::None: return "None";
        case Kind::Bool: return asBool() ? "True" : "False";
        case Kind::Int: return std::to_string(asInt());
        case Kind::Float: return formatFloat(asFloat());
        case Kind::Text: return asText();
        case Kind::Bytes: return asBytes().data;
    }
    return {};
}

static std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Only quotes and backslashes are escaped; line breaks and other bytes pass through
        // unchanged.
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

std::string Value::repr() const {
    switch (kind()) {
        case Kind::Text: return quoted(asText());
        case Kind::Bytes: return "b" + quoted(asBytes().data);
        default: return str();
    }
}

}  // namespace vexa

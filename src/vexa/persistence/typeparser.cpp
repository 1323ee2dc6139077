/*
 * Turns the written notation of a column type into a type object and back. parseType lets the
 * Parser read the whole text, then looks up the resulting name among the shared instances and
 * after that in the table of builders, whose functions check the arguments and construct the type.
 * typeNotation goes the other way, choosing by exact class and quoting texts with escapes the
 * Parser reads back. Type names, argument order and escapes therefore have to stay in step between
 * the two directions. Within the Parser the methods share one position, each continuing where the
 * previous one stopped.
 */
#include "vexa/persistence/typeparser.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "vexa/core/errors.h"
#include "vexa/core/text.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/fillmessage.h"

namespace vexa::persistence {

namespace {

constexpr std::string_view prefix = "dbtypes.";

// One constructor argument: an integer or a text, or a list of those.
struct Argument {
    // Tells which of the other two fields counts: items when true, scalar when false. The unused
    // one keeps its default, so test this flag before reading either.
    bool isList = false;
    Value scalar;
    ValueList items;
};

using Arguments = std::vector<Argument>;

// Plain ASCII ranges, independent of the locale. A byte of an accented UTF-8 letter fits none of
// them and so ends a type name.
bool isIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Recursive descent over the notation; every failure is a DescriptionError
// that quotes the whole notation.
class Parser {
public:
    // Keeps a view, not a copy, so the text behind notation has to outlive the parser.
    explicit Parser(std::string_view notation) : text_(notation) {}

    // The type name after "dbtypes." and, when parentheses follow, the
    // arguments (`called` tells whether there were parentheses).
    void parse(std::string& name, bool& called, Arguments& arguments) {
        skipSpace();
        // substr stops at the end of the text, so a notation shorter than the prefix simply
        // compares unequal. Spaces are skipped before the prefix but not after it: "dbtypes.
        // intType" fails at the next check.
        if (text_.substr(pos_, prefix.size()) != prefix)
            fail(_I("expected \"dbtypes.\" followed by a type name"));
        pos_ += prefix.size();
        if (atEnd() || !isIdentifierStart(text_[pos_]))
            fail(_I("expected \"dbtypes.\" followed by a type name"));
        const std::size_t start = pos_;
        while (!atEnd() && isIdentifierChar(text_[pos_])) ++pos_;
        name = std::string(text_.substr(start, pos_ - start));
        skipSpace();
        called = consume('(');
        // Without parentheses the caller's arguments stay untouched; called is what separates
        // "DateType" from "DateType()".
        if (called) arguments = argumentList();
        skipSpace();
        if (!atEnd()) unexpected();
    }

    [[noreturn]] void fail(const std::string& detail) const {
        throw DescriptionError(
            fillMessage(_I("invalid column type %s: %s"), {"\"" + std::string(text_) + "\"", detail}));
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipSpace() {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    bool consume(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // Turns a zero-based offset into the one-based position shown in messages. It counts bytes, so
    // a two-byte UTF-8 letter earlier in the text adds two.
    std::string position(std::size_t at) const { return std::to_string(at + 1); }

    [[noreturn]] void unexpected() const {
        if (atEnd()) fail(_I("unexpected end of text"));
        fail(fillMessage(_I("unexpected text at position %s"), {position(pos_)}));
    }

    // After "(": arguments separated by commas, a trailing comma allowed.
    Arguments argumentList() {
        Arguments arguments;
        skipSpace();
        // Testing for the closing parenthesis first accepts "()" and "(1, )", while "(,)" fails in
        // scalar(), which finds a comma where a value should start.
        while (!consume(')')) {
            Argument argument;
            if (consume('[')) {
                argument.isList = true;
                argument.items = scalarList();
            } else {
                argument.scalar = scalar();
            }
            arguments.push_back(std::move(argument));
            skipSpace();
            // An argument has to be followed by a comma or the closing parenthesis. In "(1 2)" the
            // 2 is neither, so it is reported instead of starting a second argument.
            if (consume(',')) {
                skipSpace();
            } else if (atEnd() || text_[pos_] != ')') {
                unexpected();
            }
        }
        return arguments;
    }

    // After "[": integers and texts separated by commas up to "]".
    ValueList scalarList() {
        ValueList items;
        skipSpace();
        while (!consume(']')) {
            // Items are read as scalars, so a "[" inside a list is refused and lists cannot nest.
            items.push_back(scalar());
            skipSpace();
            if (consume(',')) {
                skipSpace();
            } else if (atEnd() || text_[pos_] != ']') {
                unexpected();
            }
        }
        return items;
    }

    Value scalar() {
        if (atEnd()) unexpected();
        const char c = text_[pos_];
        if (c == '\'' || c == '"') return quotedText();
        if (c == '-' || isDigit(c)) return integer();
        unexpected();
    }

    Value integer() {
        const std::size_t start = pos_;
        consume('-');
        // Refuses a lone minus and one separated from its digits, as in "- 5".
        if (atEnd() || !isDigit(text_[pos_])) unexpected();
        while (!atEnd() && isDigit(text_[pos_])) ++pos_;
        std::int64_t value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, value);
        // from_chars reads the minus itself and reports overflow through ec: 9223372036854775807
        // is accepted, 9223372036854775808 is refused.
        if (ec != std::errc() || end != last)
            fail(fillMessage(_I("integer out of range at position %s"), {position(start)}));
        return value;
    }

    Value quotedText() {
        const std::size_t start = pos_;
        const char quote = text_[pos_++];
        std::string out;
        for (;;) {
            if (atEnd()) fail(fillMessage(_I("unterminated text at position %s"), {position(start)}));
            const char c = text_[pos_++];
            // The text ends at the same kind of quote that opened it, so an apostrophe within
            // double quotes needs no backslash.
            if (c == quote) return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            escape(out);
        }
    }

    // After a backslash inside a text.
    void escape(std::string& out) {
        // pos_ already stands after the backslash; going one back makes the messages point at the
        // backslash itself.
        const std::size_t at = pos_ - 1;
        auto bad = [&]() { fail(fillMessage(_I("invalid escape sequence at position %s"), {position(at)})); };
        if (atEnd()) bad();
        const char c = text_[pos_++];
        switch (c) {
            case '\\': out += '\\'; return;
            case '\'': out += '\''; return;
            case '"': out += '"'; return;
            case 'n': out += '\n'; return;
            case 'r': out += '\r'; return;
            case 't': out += '\t'; return;
            // A single NUL; there are no octal escapes, so "\012" gives NUL followed by the
            // characters 1 and 2.
            case '0': out += '\0'; return;
            case 'x':
            case 'u':
            case 'U': {
                const std::size_t digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
                // pos_ is at most the size here, so the subtraction cannot wrap around. The check
                // keeps from_chars from reading beyond the text.
                if (text_.size() - pos_ < digits) bad();
                std::uint32_t cp = 0;
                auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + digits, cp, 16);
                // All the digits have to be hexadecimal: for "\x4g" from_chars stops after the 4,
                // end falls short and the escape is refused.
                if (ec != std::errc() || end != text_.data() + pos_ + digits) bad();
                // Surrogates and values above 0x10FFFF have no valid UTF-8 form.
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) bad();
                pos_ += digits;
                // The number is a code point, not a byte: "\xe9" stands for U+00E9, which takes
                // two bytes in UTF-8.
                appendUtf8(out, static_cast<char32_t>(cp));
                return;
            }
            default: bad();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// ---- building the types -----------------------------------------------------

struct Builder {
    // parseType compares this with the number of arguments before it calls build, which is why the
    // build functions index their arguments without a bounds check.
    std::size_t arity;
    std::function<std::shared_ptr<const Type>(const Arguments&, const Parser&, const std::string&)> build;
};

[[noreturn]] void wrongArgument(const Parser& parser, const std::string& name, std::size_t index,
                                const std::string& expected) {
    parser.fail(fillMessage(_I("argument %s of %s must be %s"), {std::to_string(index + 1), name, expected}));
}

std::int64_t integerArgument(const Arguments& args, std::size_t i, const Parser& parser, const std::string& name) {
    if (args[i].isList || !args[i].scalar.isInt()) wrongArgument(parser, name, i, _I("an integer"));
    return args[i].scalar.asInt();
}

std::string textArgument(const Arguments& args, std::size_t i, const Parser& parser, const std::string& name) {
    if (args[i].isList || !args[i].scalar.isText()) wrongArgument(parser, name, i, _I("a text"));
    return args[i].scalar.asText();
}

std::vector<std::string> textListArgument(const Arguments& args, std::size_t i, const Parser& parser,
                                          const std::string& name) {
    // An empty list passes and gives an empty vector. One item that is not a text refuses the
    // whole argument, and the message names the argument, not the item.
    if (!args[i].isList) wrongArgument(parser, name, i, _I("a list of texts"));
    std::vector<std::string> texts;
    for (const Value& item : args[i].items) {
        if (!item.isText()) wrongArgument(parser, name, i, _I("a list of texts"));
        texts.push_back(item.asText());
    }
    return texts;
}

const std::vector<std::pair<std::string, Builder>>& builders() {
    // Built on the first call and kept from then on; the language makes this initialization happen
    // once even when several threads arrive together.
    static const std::vector<std::pair<std::string, Builder>> table = {
        {"StringType", {1, [](const Arguments& a, const Parser& p, const std::string& n) {
             return std::make_shared<const StringType>(integerArgument(a, 0, p, n));
         }}},
        {"PassType", {1, [](const Arguments& a, const Parser& p, const std::string& n) {
             return std::make_shared<const PassType>(integerArgument(a, 0, p, n));
         }}},
        {"MemoType", {1, [](const Arguments& a, const Parser& p, const std::string& n) {
             return std::make_shared<const MemoType>(integerArgument(a, 0, p, n));
         }}},
        // Texts as bounds reach IntType, which refuses them in its own words.
        {"IntType", {2, [](const Arguments& a, const Parser& p, const std::string& n) {
             // A list has to be refused here: its scalar is just a default value, which fromValues
             // would receive in place of what was written.
             if (a[0].isList) wrongArgument(p, n, 0, _I("an integer"));
             if (a[1].isList) wrongArgument(p, n, 1, _I("an integer"));
             return IntType::fromValues(a[0].scalar, a[1].scalar);
         }}},
        {"RelationType", {2, [](const Arguments& a, const Parser& p, const std::string& n) {
             return std::make_shared<const RelationType>(textArgument(a, 0, p, n), textListArgument(a, 1, p, n));
         }}},
        {"CurrencyType", {0, [](const Arguments&, const Parser&, const std::string&) {
             return std::make_shared<const CurrencyType>();
         }}},
        {"DateType", {0, [](const Arguments&, const Parser&, const std::string&) {
             return std::make_shared<const DateType>();
         }}},
        {"BoolType", {0, [](const Arguments&, const Parser&, const std::string&) {
             return std::make_shared<const BoolType>();
         }}},
        // Choices that are not texts reach EnumType, which refuses them in
        // its own words.
        {"EnumType", {2, [](const Arguments& a, const Parser& p, const std::string& n) {
             if (!a[0].isList) wrongArgument(p, n, 0, _I("a list of texts"));
             if (a[1].isList) wrongArgument(p, n, 1, _I("a text"));
             return EnumType::fromValues(a[0].items, a[1].scalar);
         }}},
        {"BlobType", {0, [](const Arguments&, const Parser&, const std::string&) {
             return std::make_shared<const BlobType>();
         }}},
    };
    return table;
}

// These names differ from the builders' by their lower-case first letter. There is no entry for
// relations or enums, so "relationType" gives null and ends as an unknown type name in parseType.
std::shared_ptr<const Type> sharedInstance(const std::string& name) {
    if (name == "stringType") return stringType();
    if (name == "passType") return passType();
    if (name == "memoType") return memoType();
    if (name == "intType") return intType();
    if (name == "dateType") return dateType();
    if (name == "currencyType") return currencyType();
    if (name == "boolType") return boolType();
    if (name == "blobType") return blobType();
    return nullptr;
}

// ---- writing the notation ---------------------------------------------------

std::string quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
        // below 0x20. As unsigned values they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    char buf[8];
                    // Exactly two digits, as escape() expects, so a digit that follows stays
                    // separate: byte 1 and then "2" becomes "\x012" and reads back as those two
                    // characters.
                    std::snprintf(buf, sizeof buf, "\\x%02x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "'";
}

std::string quoteList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += quote(texts[i]);
    }
    return out + "]";
}

}  // namespace

std::shared_ptr<const Type> parseType(std::string_view notation) {
    Parser parser(notation);
    std::string name;
    bool called = false;
    Arguments arguments;
    // The whole text is parsed before the name is looked up, so a syntax error in the arguments is
    // reported ahead of an unknown name.
    parser.parse(name, called, arguments);

    if (auto shared = sharedInstance(name)) {
        // Even empty parentheses are refused: "dbtypes.dateType()" fails, while
        // "dbtypes.DateType()" is valid.
        if (called) parser.fail(fillMessage(_I("%s is a shared type and takes no arguments"), {name}));
        return shared;
    }
    for (const auto& [typeName, builder] : builders()) {
        if (typeName != name) continue;
        if (!called) parser.fail(fillMessage(_I("%s needs its arguments in parentheses"), {name}));
        if (arguments.size() != builder.arity)
            parser.fail(fillMessage(_I("%s takes %s arguments, got %s"),
                                    {name, std::to_string(builder.arity), std::to_string(arguments.size())}));
        return builder.build(arguments, parser, name);
    }
    parser.fail(fillMessage(_I("unknown type name %s"), {name}));
}

std::string typeNotation(const Type& type) {
    // typeid compares the exact class, so a class derived from a listed type does not match and
    // reaches the exception at the end. The cast below relies on PassType and MemoType being
    // StringTypes.
    const std::type_info& t = typeid(type);
    if (t == typeid(StringType) || t == typeid(PassType) || t == typeid(MemoType)) {
        const auto& s = static_cast<const StringType&>(type);
        const std::int64_t sharedLength = t == typeid(MemoType) ? maxLengthMemo : maxLengthString;
        if (s.maxLength() == sharedLength) {
            if (t == typeid(StringType)) return "dbtypes.stringType";
            if (t == typeid(PassType)) return "dbtypes.passType";
            return "dbtypes.memoType";
        }
        // className() has to match the spelling in builders(), or parseType would not find the
        // name again.
        return "dbtypes." + type.className() + "(" + std::to_string(s.maxLength()) + ")";
    }
    if (t == typeid(IntType)) {
        const auto& i = static_cast<const IntType&>(type);
        // Both bounds have to match; if one differs, both are written out.
        if (i.minValue() == intType()->minValue() && i.maxValue() == intType()->maxValue()) return "dbtypes.intType";
        return "dbtypes.IntType(" + std::to_string(i.minValue()) + ", " + std::to_string(i.maxValue()) + ")";
    }
    if (t == typeid(RelationType)) {
        const auto& r = static_cast<const RelationType&>(type);
        return "dbtypes.RelationType(" + quote(r.getRelationTableName()) + ", " + quoteList(r.getColumnNames()) + ")";
    }
    if (t == typeid(EnumType)) {
        const auto& e = static_cast<const EnumType&>(type);
        return "dbtypes.EnumType(" + quoteList(e.getChoices()) + ", " + quote(e.getDefaultChoice()) + ")";
    }
    // These four are written without arguments, so a type built from "dbtypes.DateType()" comes
    // out as "dbtypes.dateType".
    if (t == typeid(DateType)) return "dbtypes.dateType";
    if (t == typeid(CurrencyType)) return "dbtypes.currencyType";
    if (t == typeid(BoolType)) return "dbtypes.boolType";
    if (t == typeid(BlobType)) return "dbtypes.blobType";
    // Only the types above can be named in a description.
    throw std::invalid_argument("typeNotation: no notation for " + type.className());
}

}  // namespace vexa::persistence

/*
 * Reads the text of a call, such as card.open("x", [1, True]), into a target, an operation and
 * arguments, and writes single arguments back as text. The parser goes through the text once from
 * left to right, and each method starts at the current position and leaves it just after what it
 * read. Lists are read by recursion between items() and argument(). The first error throws with
 * the position reached, so a caller gets either a complete call or an exception.
 */
#include "vexa/gui/tableview/calltext.h"

#include <cctype>
#include <charconv>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// The cast is needed because the character tests are undefined for negative char values.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

constexpr int kMaxListDepth = 16;

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    CallText parse() {
        CallText call;
        call.source = text_;
        skipBlanks();
        // Whether this word is the target or the operation is known only when the next character
        // has been seen: a dot makes it the target.
        std::string first = identifier();
        skipBlanks();
        if (peek() == '.') {
            ++at_;
            if (first != "card" && first != "view")
                fail(format(_I("unknown target %s (card or view)"), first));
            call.target = first;
            skipBlanks();
            call.operation = identifier();
        } else {
            call.operation = first;
        }
        skipBlanks();
        // The brackets are optional: "print" and "print()" both give an empty argument list.
        if (peek() == '(') {
            ++at_;
            call.arguments = items(')');
        }
        skipBlanks();
        // Without this check, a valid call followed by other text would be accepted and the rest
        // dropped.
        if (at_ != text_.size()) fail(_I("unexpected text after the call"));
        return call;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // at_ counts from 0 and the message from 1, so an error at the first character is reported
        // as position 1.
        throw DescriptionError(format(_I("Invalid call text %r at position %i: %s"), text_, static_cast<int>(at_) + 1, what));
    }

    // The end of the text reads as '\0', which matches no expected character, so callers can look
    // ahead without checking the length.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }

    std::string identifier() {
        if (!isIdentifierStart(peek())) fail(_I("an operation name was expected"));
        const std::size_t start = at_;
        while (isIdentifierPart(peek())) ++at_;
        return text_.substr(start, at_ - start);
    }

    // Arguments up to the closing bracket; a trailing comma is refused.
    CallArgumentList items(char close) {
        CallArgumentList list;
        skipBlanks();
        // An immediate close is tested only here, before the first argument. That is why "()" is
        // valid while "(1,)" goes on to argument() and fails at the bracket.
        if (peek() == close) {
            ++at_;
            return list;
        }
        while (true) {
            list.push_back(argument());
            skipBlanks();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() == close) {
                ++at_;
                return list;
            }
            fail(format(_I("%s or a comma was expected"), std::string(1, close)));
        }
    }

    // One character decides the kind of value. The words True and False are the only bare words
    // allowed, in exactly this spelling.
    CallArgument argument() {
        skipBlanks();
        const char c = peek();
        if (c == '"' || c == '\'') return {quoted(c)};
        if (c == '[') {
            // Each level is a call of the parser: a limit keeps thousands of
            // brackets from exhausting the stack.
            if (lists_ == kMaxListDepth) fail(format(_I("lists are nested more than %i levels deep"), kMaxListDepth));
            ++at_;
            // Counts the lists now open, not all lists, so siblings such as [[1], [2]] reach depth
            // 2 only. Sixteen may be open at once; the seventeenth is refused. A failure skips the
            // decrement, but it also ends the parse.
            ++lists_;
            CallArgument list{items(']')};
            --lists_;
            return list;
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return {integer()};
        if (isIdentifierStart(c)) {
            const std::string word = identifier();
            if (word == "True") return {true};
            if (word == "False") return {false};
            fail(format(_I("%s is not a value"), word));
        }
        fail(_I("a value was expected"));
    }

    // Starts on the opening quote. The other kind of quote is ordinary text inside, so 'a "b"'
    // needs no escapes.
    std::string quoted(char quote) {
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail(_I("the text is not closed"));
            char c = text_[at_++];
            if (c == quote) return out;
            if (c == '\\') {
                if (at_ >= text_.size()) fail(_I("the text is not closed"));
                // A backslash takes the following character with it, so an escaped quote does not
                // end the text.
                char e = text_[at_++];
                switch (e) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case '\\': case '"': case '\'': out += e; break;
                    default: fail(format(_I("unknown escape \\%s"), std::string(1, e)));
                }
                continue;
            }
            out += c;
        }
    }

    std::int64_t integer() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        // Catches a lone minus sign and values beyond 64 bits: 9223372036854775808 is one too
        // many. The position goes back to the start so that the message points at the number.
        if (error != std::errc() || end != text_.data() + at_) {
            at_ = start;
            fail(_I("a whole number was expected"));
        }
        // Refuses "12a" and "1.5" as bad numbers instead of reading 12 or 1 and stumbling over the
        // rest.
        if (isIdentifierPart(peek()) || peek() == '.') fail(_I("a whole number was expected"));
        return value;
    }

    // A reference, so the text must outlive the parser; parseCallText() uses the parser up within
    // one expression.
    const std::string& text_;
    std::size_t at_ = 0;
    int lists_ = 0;  // open list brackets
};

// The reverse of Parser::quoted(). It escapes just what the parser needs or would print badly;
// other characters pass unchanged both ways.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

// Writes a form that argument() can read: a list of 1, a text and a truth value becomes [1, "a",
// True]. Whatever is not text, integer or truth value is taken to be a list, and its elements are
// written by recursion.
std::string CallArgument::repr() const {
    if (isText()) return quote(std::get<std::string>(value));
    if (isInteger()) return std::to_string(std::get<std::int64_t>(value));
    if (isTruth()) return std::get<bool>(value) ? "True" : "False";
    std::string out = "[";
    const auto& list = std::get<CallArgumentList>(value);
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i].repr();
    return out + "]";
}

CallText parseCallText(const std::string& text) { return Parser(text).parse(); }

}  // namespace vexa::gui

/*
 * Turns a table name and its selected ids into a compressed file and back, refusing whatever does
 * not match the written form exactly. Writing formats the text, deflates it and replaces the file;
 * reading runs the same steps backwards, inflating all bytes before parsing starts. The parser is
 * a cursor that moves only past text it has accepted, and every mismatch ends in an IOError. The
 * file functions put the path into the message, while the detailed reason goes to the debug log.
 */
#include "vexa/model/selectionfile.h"

#include <zlib.h>

#include <charconv>
#include <fstream>
#include <new>
#include <sstream>
#include <system_error>

#include "vexa/core/atomicfile.h"
#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::model {

namespace {

// A selection of every record of a very large table stays far below this;
// anything that unpacks to more is not a selection file.
constexpr std::size_t kMaxTextSize = 64u << 20;

// Reading the text form: each step either takes exactly what it expects or
// fails with the position and what was expected (for the log).
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Moves only on a match, so a failed take can be followed by another attempt at the same
    // place. Near the end substr returns a shorter piece, which compares unequal instead of
    // reading past the text.
    bool take(std::string_view literal) {
        if (text_.substr(pos_, literal.size()) != literal) return false;
        pos_ += literal.size();
        return true;
    }
    void expect(std::string_view literal) {
        if (!take(literal)) fail("'" + std::string(literal) + "'");
    }
    // The table name between single quotes (the quotes excluded).
    std::string quotedName() {
        expect("'");
        const std::size_t end = text_.find('\'', pos_);
        if (end == std::string_view::npos) fail("a closing quote");
        const std::string_view name = text_.substr(pos_, end - pos_);
        if (name.empty()) fail("a table name");
        for (char c : name)
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20) fail("a plain table name");
        // The position moves only after every check, so a refused name is logged with the position
        // where it starts.
        pos_ = end + 1;
        return std::string(name);
    }
    // A positive decimal integer without sign or leading zeros.
    std::int64_t id() {
        // Testing the first character refuses "-5", "0" and "007", which from_chars would accept.
        // Digits are read up to the first other character: "40]" gives 40 and leaves "]" for the
        // caller. A number above 9223372036854775807 fails through ec.
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + text_.size();
        if (first == last || *first < '1' || *first > '9') fail("an id");
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc()) fail("an id that fits");
        pos_ += static_cast<std::size_t>(ptr - first);
        return value;
    }
    bool atEnd() const { return pos_ == text_.size(); }
    [[noreturn]] void fail(const std::string& expected) const {
        debug("selection file: expected " + expected + " at position " + std::to_string(pos_));
        throw IOError(_I("This is not a selection file."));
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// Separators must match parseSelectionText to the character: ids 12 and 40 give "[12, 40]", and no
// ids give "[]".
std::string formatSelectionText(const std::string& tableName, const std::vector<std::int64_t>& ids) {
    std::string out = "(u'" + tableName + "', [";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(ids[i]);
    }
    return out + "])";
}

SelectionFileContent parseSelectionText(std::string_view text) {
    Reader in(text);
    SelectionFileContent content;
    in.expect("(");
    // The result is ignored on purpose, since the prefix is optional.
    in.take("u");
    content.tableName = in.quotedName();
    in.expect(", [");
    // After each ", " an id must follow, so "[12, ]" is refused. Ids keep their order and
    // duplicates.
    if (!in.take("]")) {
        content.ids.push_back(in.id());
        while (in.take(", ")) content.ids.push_back(in.id());
        in.expect("]");
    }
    in.expect(")");
    if (!in.atEnd()) in.fail("the end of the text");
    return content;
}

std::string deflateSelection(std::string_view text) {
    // On input size is the buffer's capacity; compress2 overwrites it with the length really used,
    // to which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                             Z_DEFAULT_COMPRESSION);
    // Only lack of memory can fail here: the buffer has the bound's size.
    if (rc != Z_OK) throw std::bad_alloc();
    out.resize(size);
    return out;
}

std::string inflateSelection(std::string_view bytes) {
    // Bounding the input as well keeps the later cast to uInt from losing bits.
    if (bytes.size() > kMaxTextSize) throw IOError(_I("This is not a selection file."));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after each buffer, so the output passes the limit by at most 16384 bytes before
        // the loop stops, even if the stream ended in that round.
        if (out.size() > kMaxTextSize) rc = Z_DATA_ERROR;
    } while (rc == Z_OK);
    // Truncated input ends the loop with an error code instead of Z_STREAM_END, and bytes after
    // the stream leave avail_in above zero; both are refused.
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) {
        debug("selection file: no single zlib stream (zlib answer " + std::to_string(rc) + ")");
        throw IOError(_I("This is not a selection file."));
    }
    return out;
}

void writeSelectionFile(const std::filesystem::path& path, const std::string& tableName,
                        const std::vector<std::int64_t>& ids) {
    // Built outside the try, so running out of memory here is not reported as a write failure.
    const std::string bytes = deflateSelection(formatSelectionText(tableName, ids));
    try {
        replaceFileContents(path, bytes);
    } catch (const std::exception& e) {
        debug("selection file", path, e);
        throw IOError(formatText(_I("cannot write the selection file %s"), {path.string()}));
    }
}

SelectionFileContent readSelectionFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // An empty file passes this test, because inserting nothing marks the output stream as failed,
    // not the input; inflateSelection then refuses it.
    if (!in || in.bad()) throw IOError(formatText(_I("cannot read the selection file %s"), {path.string()}));
    try {
        return parseSelectionText(inflateSelection(bytes.str()));
    } catch (const IOError&) {
        throw IOError(formatText(_I("%s is not a selection file"), {path.string()}));
    }
}

}  // namespace vexa::model

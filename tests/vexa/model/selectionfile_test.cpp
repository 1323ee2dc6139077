// Selection files: the exact text form, one zlib stream and nothing else,
// and strict reading that refuses every other text or stream as a whole.
#include <gtest/gtest.h>

#include <zlib.h>

#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/model/selectionfile.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using tessivo::test::readFile;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

// zlib's own one-shot unpacking, independent of the code under test.
std::string uncompressWhole(const std::string& bytes, std::size_t size) {
    std::string out(size, '\0');
    // Goes in as the room in `out` and comes back as the number of bytes unpacked, which the
    // resize below uses.
    uLongf outSize = size;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                         reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    out.resize(outSize);
    return out;
}

// Packs any text, malformed ones too, without using the writer under test.
std::string compressAt(const std::string& text, int level) {
    // The worst-case size, so compress2 has room at any level. It then sets `size` to the real
    // length. Without the resize below, the unused zero bytes would follow the stream and the
    // reader would refuse the file.
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), level);
    out.resize(size);
    return out;
}

TEST(SelectionFile, TheTextForm) {
    // The ids keep the order given; they are not sorted.
    EXPECT_EQ(formatSelectionText("Persoon", {12, 40, 7}), "(u'Persoon', [12, 40, 7])");
    EXPECT_EQ(formatSelectionText("Persoon", {}), "(u'Persoon', [])");
    EXPECT_EQ(parseSelectionText("(u'Persoon', [12, 40, 7])"), (SelectionFileContent{"Persoon", {12, 40, 7}}));
    // The `u` is optional when reading but is written by the formatter, so this text would be
    // stored again as (u'Persoon', [12]).
    EXPECT_EQ(parseSelectionText("('Persoon', [12])"), (SelectionFileContent{"Persoon", {12}}));
    EXPECT_EQ(parseSelectionText("(u'Persoon', [])"), (SelectionFileContent{"Persoon", {}}));
}

TEST(SelectionFile, AnyOtherTextIsRefused) {
    // Ids are positive decimals without leading zeros or suffix, separated by exactly one comma
    // and one space. The twenty-digit id does not fit in 64 bits, whose signed maximum has
    // nineteen digits.
    for (const char* text : {
             "",
             "(u'Persoon', [12,40])",
             "(u'Persoon', [12, 40, ])",
             "(u'Persoon', [12,  40])",
             "(u'Persoon', [12, -4])",
             "(u'Persoon', [0])",
             "(u'Persoon', [012])",
             "(u'Persoon', [12L])",
             "(u'Persoon', [99999999999999999999])",
             "(u\"Persoon\", [12])",
             "(u'', [1])",
             "(u'Persoon', [1]) ",
             "(u'Persoon', [1])\n",
             "(u'Persoon' [1])",
             "(U'Persoon', [1])",
             "(u'Persoon', [1]",
             "u'Persoon', [1]",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseSelectionText(text), IOError);
    }
}

TEST(SelectionFile, AFileIsOneZlibStreamOfTheText) {
    TempDir dir;
    const auto file = dir / "keuze.sel";
    writeSelectionFile(file, "Persoon", {12, 40, 7});
    const std::string bytes = readFile(file);
    const std::string text = "(u'Persoon', [12, 40, 7])";
    // The buffer has exactly the 25 bytes of the expected text, so a longer text fails inside
    // uncompressWhole with Z_BUF_ERROR.
    EXPECT_EQ(uncompressWhole(bytes, text.size()), text);
    EXPECT_EQ(readSelectionFile(file), (SelectionFileContent{"Persoon", {12, 40, 7}}));

    // Any compression level reads, and a large selection survives.
    std::vector<std::int64_t> many;
    // These ids make a text of about 689,000 characters, far more than the packed file holds.
    for (std::int64_t id = 1; id <= 100000; ++id) many.push_back(id);
    writeFile(file, compressAt(formatSelectionText("Instantie", many), 9));
    EXPECT_EQ(readSelectionFile(file), (SelectionFileContent{"Instantie", many}));
}

TEST(SelectionFile, DamagedOrForeignFilesAreRefused) {
    TempDir dir;
    const auto file = dir / "keuze.sel";
    const std::string good = compressAt("(u'Persoon', [1, 2])", 6);
    // A zlib stream ends in a four-byte checksum, so cutting three bytes damages only that: the
    // whole text could still be unpacked, yet the file must be refused.
    const std::string cases[] = {
        "",
        "(u'Persoon', [1, 2])",                        // not compressed
        good + "x",                                    // something after the stream
        good + good,                                   // two streams
        good.substr(0, good.size() - 3),               // cut short
        compressAt("(u'Persoon', [1, 2]) extra", 6),   // the text is wrong
    };
    for (const std::string& bytes : cases) {
        // The size tells the cases apart; the bytes themselves are mostly binary.
        SCOPED_TRACE(bytes.size());
        writeFile(file, bytes);
        try {
            readSelectionFile(file);
            ADD_FAILURE() << "no IOError";
        } catch (const IOError& e) {
            // A bad stream and a bad text give the same message, with the path in it.
            EXPECT_EQ(e.what(), file.string() + " is not a selection file");
        }
    }
    // A file that cannot be opened gets its own message, distinct from that for wrong contents.
    try {
        readSelectionFile(dir / "missing.sel");
        ADD_FAILURE() << "no IOError";
    } catch (const IOError& e) {
        EXPECT_EQ(e.what(), "cannot read the selection file " + (dir / "missing.sel").string());
    }
    // Writing does not create missing directories.
    EXPECT_THROW(writeSelectionFile(dir / "no" / "such" / "dir.sel", "Persoon", {1}), IOError);
}

}  // namespace

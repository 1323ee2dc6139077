/*
 * Exercises the small helpers of the core library and the reader that finds a version number in
 * the raw bytes of an executable. The helpers are checked on plain values, on a parsed XML tree
 * and from several threads at once. For the version reader, versionResource builds the bytes of a
 * resource, and a table of cases writes them to a temporary file and compares the text read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "support/runtime_support.h"
#include "vexa/core/fileversion.h"
#include "vexa/core/utils.h"

namespace fs = std::filesystem;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

TEST(Utils, IifChoosesAndFindsTheCommonType) {
    EXPECT_EQ(vexa::iif(true, 1, 2), 1);
    EXPECT_EQ(vexa::iif(false, 1, 2), 2);
    // The int and the double meet in double, so choosing the second value does not cut 2.5 down to
    // 2.
    EXPECT_DOUBLE_EQ(vexa::iif(false, 1, 2.5), 2.5);
    EXPECT_EQ(vexa::iif(true, std::string("ja"), "nee"), "ja");
    EXPECT_EQ(vexa::iif(false, std::string("ja"), "nee"), "nee");
}

TEST(Utils, UniqueNumbersCountUpAndNeverRepeatAcrossThreads) {
    auto first = vexa::getUniqueNumber();
    EXPECT_GE(first, 1);
    // Consecutive values can be expected here because no other thread is drawing numbers yet.
    EXPECT_EQ(vexa::getUniqueNumber(), first + 1);

    std::vector<std::vector<std::int64_t>> seen(4);
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s] {
            // Each thread appends to its own vector, so the counter is the one thing the threads
            // share.
            for (int i = 0; i < 1000; ++i) s.push_back(vexa::getUniqueNumber());
        });
    // The vectors may be read only after the joins, when no thread writes to them any more.
    for (auto& t : threads) t.join();
    std::vector<std::int64_t> all = vexa::flatten(seen);
    std::set<std::int64_t> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 4000u);
    // The check above took first + 1, so the threads start at first + 2. Their 4 x 1000 draws end
    // at first + 4001, which together with the 4000 distinct values rules out gaps.
    EXPECT_EQ(*distinct.begin(), first + 2);
    EXPECT_EQ(*distinct.rbegin(), first + 4001);
}

TEST(Utils, XmlelementsSkipsEverythingButElements) {
    pugi::xml_document doc;
    // By default pugixml drops comments and processing instructions; the extra flags keep them in
    // the tree so that there is something to skip.
    ASSERT_TRUE(doc.load_string("<root>text<a/><!-- c --><b><inner/></b><?pi x?>tail<c/></root>",
                                pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
    std::vector<std::string> names;
    for (pugi::xml_node n : vexa::xmlelements(doc.document_element())) names.push_back(n.name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    // The same filter also takes a ready-made list of nodes, here with the text, comment and
    // instruction nodes still in it.
    std::vector<pugi::xml_node> all(doc.document_element().begin(), doc.document_element().end());
    EXPECT_EQ(vexa::xmlelements(all).size(), 3u);
}

TEST(Utils, FlattenKeepsOrderAndSkipsEmptyLists) {
    std::vector<std::vector<int>> lists{{1, 2}, {}, {3}, {4, 5}};
    EXPECT_EQ(vexa::flatten(lists), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(vexa::flatten(std::vector<std::vector<int>>{}).empty());
}

namespace {

// Makes UTF-16 little-endian by putting a zero byte after each character, which is right for ASCII
// input only.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// A version resource much like a linker writes one: header words, the key,
// padding, a fixed binary block, then a string table whose values follow
// their keys after zero padding.
std::string versionResource(const std::string& fileVersion) {
    // The explicit length is needed because the literal holds zero bytes, at which a plain
    // conversion from a C string would stop.
    std::string r = std::string("\x5c\x03\x34\x00\x00\x00", 6) + utf16("VS_VERSION_INFO") + std::string(4, '\0');
    r += std::string("\xbd\x04\xef\xfe\x00\x00\x01\x00\x00\x00\x03\x00\x3c\x0a\x00\x00", 16);
    r += utf16("StringFileInfo") + std::string(2, '\0') + utf16("040904b0") + std::string(2, '\0');
    r += std::string("\x30\x00\x0c\x00\x01\x00", 6) + utf16("CompanyName") + std::string(2, '\0') + utf16("Acme");
    r += std::string(4, '\0') + std::string("\x36\x00\x09\x00\x01\x00", 6) + utf16("FileVersion") +
         std::string(2, '\0') + utf16(fileVersion) + std::string(2, '\0');
    r += std::string("\x3a\x00\x09\x00\x01\x00", 6) + utf16("ProductVersion") + std::string(2, '\0') +
         utf16("9.9.9999") + std::string(2, '\0');
    return r;
}

}  // namespace

TEST(FileVersion, ReadsTheFileVersionOfTheFirstVersionResource) {
    TempDir dir;
    // The single-byte FileVersion text is a decoy: 7.7.7 must not be reported, since the keys in a
    // resource are UTF-16.
    const std::string code = std::string("MZ\x90\x00\x03", 5) + "FileVersion 7.7.7 in plain code" +
                             std::string(64, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"resource after code", code + versionResource("3.0.2620"), "3.0.2620"},
        {"only the first resource counts", versionResource("3.0.2620") + versionResource("4.1.1"), "3.0.2620"},
        {"comma-separated version stops at the comma", code + versionResource("3, 0, 2620"), "3"},
        {"no version resource", code + utf16("FileVersion") + utf16("1.2.3"), ""},
        {"resource without a FileVersion", code + utf16("VS_VERSION_INFO") + utf16("ProductVersion1.0"), ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so an answer remembered by path would show up as a
        // mismatch.
        writeFile(dir / "setup.exe", c.bytes);
        EXPECT_EQ(vexa::getFileVersion(dir / "setup.exe"), c.expected) << c.what;
    }
    EXPECT_EQ(vexa::getFileVersion(dir / "missing.exe"), "");
    // A directory, like a missing file, gives an empty version and no exception.
    EXPECT_EQ(vexa::getFileVersion(dir.path()), "");
}

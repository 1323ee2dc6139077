// Every English text the program passes to _I as a literal has its Dutch
// translation in the catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include <pugixml.hpp>

#include "support/testenv.h"
#include "vexa/languages/languages.h"

namespace {

// Undoes the C escapes a string literal may hold.
std::string unescape(const std::string& literal) {
    // A backslash followed by n, t or r becomes the control character; before any other character
    // the backslash is dropped, so \" gives a plain quote. A backslash at the very end has nothing
    // to escape and is kept.
    std::string out;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 >= literal.size()) {
            out += literal[i];
            continue;
        }
        // Stepping onto the escaped character consumes it, so the second backslash of a pair
        // cannot start an escape of its own: the three characters \\n give a backslash and the
        // letter n, not a newline.
        char c = literal[++i];
        switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += c; break;
        }
    }
    return out;
}

}  // namespace

// The sources are searched as plain text, without preprocessing. A literal counts only when a
// comma or closing parenthesis follows it, so calls that pass a variable are passed over.
TEST(Catalogue, EveryTranslatedLiteralHasADutchEntry) {
    // _I("...") with one literal, _N("...") (translated later), and
    // errormessage("...", ...), which translates its message itself;
    // adjacent literals ("a" "b") are joined.
    const std::regex call(R"re((?:\b_I|\b_N|\berrormessage)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re");
    // A repeated group keeps only its last match, so the first pattern captures the whole run of
    // adjacent literals and this one then picks the content out of each pair of quotes.
    const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    // A set reports a text once for each file name, however often that file uses it, and gives the
    // list a fixed order.
    std::set<std::string> missing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TESSIVO_SOURCE_DIR "/src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        // The regex iterators point into this string, so it must be a named variable that outlives
        // the loop over the matches. The same holds for pieces below.
        const std::string text = tessivo::test::readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            std::string literal;
            const std::string pieces = (*it)[1];
            for (auto p = std::sregex_iterator(pieces.begin(), pieces.end(), piece); p != std::sregex_iterator(); ++p)
                literal += (*p)[1];
            // The catalogue is looked up with the text as the running program has it, so the
            // joined literal is unescaped first; otherwise a text with a newline would never be
            // found.
            const std::string english = unescape(literal);
            if (!vexa::dutchCatalogue().count(english))
                missing.insert(entry.path().filename().string() + ": " + english);
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "texts without a Dutch translation:" << list;
}

TEST(Catalogue, EveryTreeLabelHasADutchEntry) {
    pugi::xml_document tree;
    // A file that fails to load would give no labels and let the test pass without checking
    // anything, hence the fatal check.
    ASSERT_TRUE(tree.load_file(TESSIVO_SOURCE_DIR "/xml/treeview.xml"));
    std::string missing;
    for (pugi::xpath_node node : tree.select_nodes("//*[@label]")) {
        const std::string label = node.node().attribute("label").value();
        if (!vexa::dutchCatalogue().count(label)) missing += "\n  " + label;
    }
    EXPECT_TRUE(missing.empty()) << "tree labels without a Dutch translation:" << missing;
}

TEST(Catalogue, EveryCardPageLabelHasADutchEntry) {
    std::set<std::string> missing;
    for (const auto& entry : std::filesystem::directory_iterator(TESSIVO_SOURCE_DIR "/xml")) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: table-persoon.xml is read and treeview.xml is skipped.
        if (entry.path().filename().string().rfind("table-", 0) != 0) continue;
        pugi::xml_document view;
        ASSERT_TRUE(view.load_file(entry.path().c_str())) << entry.path();
        // Only page elements are looked at, at any depth; labels on other elements of a view are
        // not covered by this test.
        for (pugi::xpath_node node : view.select_nodes("//page[@label]")) {
            const std::string label = node.node().attribute("label").value();
            if (!vexa::dutchCatalogue().count(label)) missing.insert(label);
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "page labels without a Dutch translation:" << list;
}

TEST(Catalogue, ALaterPairWins) {
    // Error is given twice with another text in between, which shows that the later pair wins even
    // when the two are not neighbours.
    const vexa::Catalogue c = vexa::catalogueOf({{"Error", "Fout"}, {"Find", "Zoek"}, {"Error", "Foutmelding"}});
    EXPECT_EQ(c.at("Error"), "Foutmelding");
    EXPECT_EQ(c.at("Find"), "Zoek");
}

// A second pair for a text would silently replace the first translation.
TEST(Catalogue, TheDutchCatalogueGivesEachTextOnce) {
    // The list of pairs is checked and not the finished catalogue, because a catalogue holds one
    // entry for each text and can no longer show a repeat.
    std::set<std::string> seen;
    std::string twice;
    for (const auto& [english, dutch] : vexa::dutchCataloguePairs())
        if (!seen.insert(english).second) twice += "\n  " + std::string(english);
    EXPECT_TRUE(twice.empty()) << "texts with more than one Dutch pair:" << twice;
}

TEST(Catalogue, TheActiveLanguageTranslatesAndUnknownTextsStayAsTheyAre) {
    vexa::setActiveLanguage(vexa::Language::Dutch);
    EXPECT_EQ(_I("Find a %s"), "Zoek een %s");
    EXPECT_EQ(_I("no such text"), "no such text");
    // The active language outlives the test, so ending in English also leaves later tests with
    // untranslated texts.
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(_I("Find a %s"), "Find a %s");
}

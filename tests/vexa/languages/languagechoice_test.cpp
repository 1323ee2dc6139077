/*
 * Checks how the interface language is chosen: a language file decides if it holds a known name,
 * otherwise the locale name does, and the fallback leaves a line in debug.log. The tests first
 * call the choice with an explicit file and locale, then the lookup of the locale in the
 * environment, and then the start-up path that joins both and sets the active language and help
 * path. Language, environment and working directory belong to the whole process, so scoped helpers
 * and the fixture's teardown put them back.
 */
#include <gtest/gtest.h>

#include "support/runtime_support.h"
#include "vexa/languages/languagechoice.h"

namespace fs = std::filesystem;
using tessivo::test::ProgramDirTest;
using tessivo::test::readFile;
using tessivo::test::ScopedCurrentDir;
using tessivo::test::ScopedEnv;
using tessivo::test::TempDir;
using tessivo::test::writeFile;
using vexa::Language;

class LanguageChoice : public ProgramDirTest {
protected:
    void TearDown() override {
        vexa::setActiveLanguage(Language::English);
        ProgramDirTest::TearDown();
    }
    TempDir dir;
};

// White space around the name is ignored, but the rest must match as a whole:
// "vexa.languages.nederlands extra" counts as no choice, and de_DE then gives English. Among the
// locales tried, nl_NL and nl_BE.UTF-8 give Dutch, the others and the empty name English.
TEST_F(LanguageChoice, FileDecidesElseTheLocale) {
    struct Case {
        const char* file;  // nullptr: no language file
        const char* locale;
        Language expected;
        bool logged;
    } cases[] = {
        {"vexa.languages.nederlands", "de_DE", Language::Dutch, false},
        {"  vexa.languages.english \r\n", "nl_NL", Language::English, false},
        {"vexa.languages.nederlands\n", "", Language::Dutch, false},
        {nullptr, "nl_NL", Language::Dutch, true},
        {nullptr, "nl_BE.UTF-8", Language::Dutch, true},
        {nullptr, "de_DE", Language::English, true},
        {nullptr, "en_US.UTF-8", Language::English, true},
        {nullptr, "", Language::English, true},
        {"vexa.languages.klingon", "nl_NL", Language::Dutch, true},
        {"", "nl_NL", Language::Dutch, true},
        {"vexa.languages.nederlands extra", "de_DE", Language::English, true},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "lang";
        fs::remove(file);
        // The log is cleared for each case, since a fallback line left by an earlier one would
        // make a case that must not log appear to have done so.
        fs::remove(log("debug.log"));
        if (c.file) writeFile(file, c.file);
        SCOPED_TRACE(std::string(c.file ? c.file : "<no file>") + " / " + c.locale);
        EXPECT_EQ(vexa::chooseLanguage(file, c.locale), c.expected);
        const std::string logged = readFile(log("debug.log"));
        EXPECT_EQ(logged.find("no language file found, generating new one according to current locale: ") !=
                      std::string::npos,
                  c.logged)
            << logged;
        // Choosing never writes the file.
        EXPECT_EQ(fs::exists(file), c.file != nullptr);
    }
}

TEST_F(LanguageChoice, TheLogLineNamesTheLocale) {
    vexa::chooseLanguage(dir / "lang", "nl_NL");
    vexa::chooseLanguage(dir / "lang", "");
    const std::string logged = readFile(log("debug.log"));
    // The newline in the searched text fixes where the name ends, so nl_NL followed by anything
    // more would not match. An empty locale is logged as None.
    EXPECT_NE(logged.find("according to current locale: nl_NL\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("according to current locale: None\n"), std::string::npos) << logged;
}

TEST_F(LanguageChoice, LocaleNameComesFromTheEnvironmentInTheCLibrarysOrder) {
    // Three different values show by the result alone which variable was read.
    ScopedEnv all("LC_ALL", "nl_NL.UTF-8"), messages("LC_MESSAGES", "de_DE"), lang("LANG", "fr_FR");
    EXPECT_EQ(vexa::systemLocaleName(), "nl_NL.UTF-8");
    {
        // An empty LC_ALL counts as not set, so LC_MESSAGES is next. The overrides stay in force
        // until the block ends, so each step takes away one more variable.
        ScopedEnv noAll("LC_ALL", "");
        EXPECT_EQ(vexa::systemLocaleName(), "de_DE");
        ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
        EXPECT_EQ(vexa::systemLocaleName(), "fr_FR");
        ScopedEnv noLang("LANG", std::nullopt);
        EXPECT_EQ(vexa::systemLocaleName(), "");
    }
}

TEST_F(LanguageChoice, AtStartTheWorkingDirectorysFileAndTheLocaleSetTheCatalogueAndHelp) {
    ScopedCurrentDir in(dir.path());
    ScopedEnv all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", "nl_NL");
    EXPECT_EQ(vexa::chooseLanguageAtStart(), Language::Dutch);
    EXPECT_EQ(vexa::activeLanguage(), Language::Dutch);
    EXPECT_EQ(vexa::helpPath(), "./help");
    // No file was written by the first choice, so the second one below is again decided by the
    // locale; otherwise it would still find Dutch.
    EXPECT_FALSE(fs::exists(dir / "lang"));

    ScopedEnv german("LANG", "de_DE");
    EXPECT_EQ(vexa::chooseLanguageAtStart(), Language::English);
    EXPECT_EQ(vexa::helpPath(), "./help/helpbestand-EN");
    EXPECT_EQ(_I("Error"), "Error");
}

TEST_F(LanguageChoice, WrittenFileIsReadBack) {
    for (Language l : {Language::Dutch, Language::English}) {
        ASSERT_TRUE(vexa::writeLanguageFile(l, dir / "lang"));
        EXPECT_EQ(vexa::readLanguageFile(dir / "lang"), l);
    }
    // The second write replaced the Dutch name instead of adding to it, and the file holds the
    // bare name without a line end.
    EXPECT_EQ(readFile(dir / "lang"), "vexa.languages.english");
    // The parent directory does not exist; the failure is told by the return value, not by an
    // exception, and callers have to look at it.
    EXPECT_FALSE(vexa::writeLanguageFile(Language::Dutch, dir / "missing" / "lang"));
}

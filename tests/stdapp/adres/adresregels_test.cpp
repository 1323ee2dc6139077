// The telephone, postcode, KIX and address-split rules, as tables of cases.
#include <gtest/gtest.h>

#include "stdapp/adres/adresregels.h"

namespace {

using stdapp::adres::Land;

// The official name is copied from l.landnaam and not from naam, which has already been moved
// from. Both names are therefore equal unless a test changes one afterwards.
Land land(std::string naam, std::string prefix, std::string format = "") {
    Land l;
    l.landnaam = std::move(naam);
    l.landnaam_officieel = l.landnaam;
    l.tel_landnummer = std::move(prefix);
    l.postcodeformat = std::move(format);
    return l;
}

// In a postcode format a 9 stands for a digit, an A for a letter and a space for the place where a
// space belongs. "9999 AA" therefore turns 1234ab into 1234 AB.
const Land kNederland = land("Nederland", "+31", "9999 AA");
const Land kBelgie = land("Belgie", "+32", "9999");
const Land kDuitsland = land("Duitsland", "+49", "99999");

// The company field is the name of the company's own country. A number in that same country gets
// no prefix.
struct PhoneCase {
    const char* label;
    const char* number;
    std::optional<Land> country;
    const char* company;
    const char* expected;
};

// A foreign number loses one leading 0 and gets the country prefix: "02 123 45 67" for Belgium
// becomes "+32 2 123 45 67". A number that already starts with + or 00 must be left as it is;
// otherwise "0049 30 1234567" would get a second country code.
TEST(FormatPhoneNumber, Cases) {
    // The one-character number covers input that is too short to hold a "(0" start, and the row of
    // spaces shows that trimming comes before the prefix, since the result is empty and not "+49
    // ".
    const PhoneCase cases[] = {
        {"Belgian number gets its prefix", "02 123 45 67", kBelgie, "Nederland", "+32 2 123 45 67"},
        {"own country keeps the number as typed", "020 1234567", kNederland, "Nederland", "020 1234567"},
        {"own country compared after capitalising", "020 1234567", kNederland, "NEDERLAND", "020 1234567"},
        {"German number", "030 1234567", kDuitsland, "Nederland", "+49 30 1234567"},
        {"already with the prefix", "+49 30 1234567", kDuitsland, "Nederland", "+49 30 1234567"},
        {"already with 00", "0049 30 1234567", kDuitsland, "Nederland", "0049 30 1234567"},
        {"any other + number", "+31 20 1234", kDuitsland, "Nederland", "+31 20 1234"},
        {"surrounding spaces removed", "  030 1234567 ", kDuitsland, "Nederland", "+49 30 1234567"},
        {"(0 loses its 0", "(030) 1234567", kDuitsland, "Nederland", "+49 (30) 1234567"},
        {"no leading 0 kept whole", "30 1234567", kDuitsland, "Nederland", "+49 30 1234567"},
        {"empty number", "", kDuitsland, "Nederland", ""},
        {"only spaces", "   ", kDuitsland, "Nederland", ""},
        {"country without prefix", "030 1234567", land("Elders", ""), "Nederland", "030 1234567"},
        {"no country", "030 1234567", std::nullopt, "Nederland", "030 1234567"},
        {"one character", "5", kDuitsland, "Nederland", "+49 5"},
    };
    // All rows share one assertion, so the label is what tells which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(stdapp::adres::formatPhoneNumber(c.number, c.country, c.company), c.expected) << c.label;
    }
}

struct PostcodeCase {
    const char* label;
    const char* postcode;
    Land country;
    const char* expected;
};

// Spaces are dropped, letters become upper case, and the spaces of the format are put back if the
// characters fit it. "12 34ab" becomes "1234AB" and then "1234 AB", while "1234a" is one letter
// short and stays "1234A".
TEST(FormatPostalCode, WithCountry) {
    // With "99 99 99" the spaces sit at positions 2 and 5 of the format. Position 5 already counts
    // the first space, so 123456 goes through "12 3456" to "12 34 56".
    const PostcodeCase cases[] = {
        {"Dutch postcode shaped", "1234ab", kNederland, "1234 AB"},
        {"spaces moved to where the format has them", "12 34ab", kNederland, "1234 AB"},
        {"already right", "1234 AB", kNederland, "1234 AB"},
        {"too short: no spaces, upper case", "1234a", kNederland, "1234A"},
        {"letters where digits go", "ab12cd", kNederland, "AB12CD"},
        {"Belgian format without spaces", "1000", kBelgie, "1000"},
        {"no format: upper case, spaces kept", "sw1a 1aa", land("Verenigd Koninkrijk", "+44"), "SW1A 1AA"},
        {"empty stays empty", "", kNederland, ""},
        {"two spaces in the format", "123456", land("X", "", "99 99 99"), "12 34 56"},
    };
    for (const auto& c : cases) {
        auto [accepted, postcode] = stdapp::adres::formatPostalCode(c.postcode, c.country);
        // The flag is true in every row, also where the postcode does not fit the format, so it
        // can't be read as a sign that the shape was right.
        EXPECT_TRUE(accepted) << c.label;
        EXPECT_EQ(postcode, c.expected) << c.label;
    }
}

// Without a country there is no format to put a space back, so "1234 ab" ends as "1234AB". The
// hyphen in "1234-ab" makes the text come back untouched, still in lower case.
TEST(FormatPostalCode, WithoutCountry) {
    using stdapp::adres::formatPostalCode;
    EXPECT_EQ(formatPostalCode(std::optional<std::string>("1234 ab")), "1234AB");
    EXPECT_EQ(formatPostalCode(std::optional<std::string>("1234-ab")), "1234-ab");
    // An absent postcode and an empty one both give an empty string, so callers get text in either
    // case.
    EXPECT_EQ(formatPostalCode(std::optional<std::string>()), "");
    EXPECT_EQ(formatPostalCode(std::optional<std::string>("")), "");
}

// The index is that of the character which will follow the space. A position past the end, such as
// 9 in a text of two, puts the space at the end instead of failing.
TEST(InsertASpace, BeforeThePosition) {
    EXPECT_EQ(stdapp::adres::insertASpace("1234AB", 4), "1234 AB");
    EXPECT_EQ(stdapp::adres::insertASpace("AB", 0), " AB");
    EXPECT_EQ(stdapp::adres::insertASpace("AB", 9), "AB ");
}

struct KixCase {
    const char* label;
    const char* huisnummer;
    const char* postcode;
    const char* expected;
};

// The code is the postcode without spaces, the first digits of the house number, and then an X
// with the addition if there is one. "12 - bis." splits into 12 and "bis", which gives
// 1234AB12Xbis. If either input is empty the whole result is empty, so no partial code comes out.
TEST(GenerateKixcode, Cases) {
    const KixCase cases[] = {
        {"addition as typed", "12 a", "1234 AB", "1234AB12Xa"},
        {"number only", "12", "1234 AB", "1234AB12"},
        {"range: the second number is the addition", "12-14", "1234 AB", "1234AB12X14"},
        {"other characters dropped from the addition", "12 - bis.", "1234AB", "1234AB12Xbis"},
        {"no digits at all", "a", "1234AB", "1234ABXa"},
        {"empty house number", "", "1234 AB", ""},
        {"empty postcode", "12", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stdapp::adres::generateKixcode(c.huisnummer, c.postcode), c.expected) << c.label;
    }
}

struct SplitCase {
    const char* label;
    const char* text;
    const char* straat;
    const char* huisnummer;
};

// The house number starts at a number that comes after the street name, so digits at the very
// start belong to the street: "1e Hogeweg 12" gives "1e Hogeweg" and "12". Everything from the
// number onwards goes along, as in "12 a", and outer spaces are removed.
TEST(SplitAdres, Cases) {
    const SplitCase cases[] = {
        {"street and number", "Dorpsstraat 12", "Dorpsstraat", "12"},
        {"number with addition", " Dorpsstraat 12 a ", "Dorpsstraat", "12 a"},
        {"street name starting with a number keeps it", "1e Hogeweg 12", "1e Hogeweg", "12"},
        {"street of several words", "Laan van Meerdervoort 1003", "Laan van Meerdervoort", "1003"},
        {"street only", "Dorpsstraat", "Dorpsstraat", ""},
        {"number-led street without a house number", "2e Jan Steenstraat", "2e Jan Steenstraat", ""},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        auto split = stdapp::adres::splitAdres(c.text);
        EXPECT_EQ(split.straat, c.straat) << c.label;
        EXPECT_EQ(split.huisnummer, c.huisnummer) << c.label;
    }
}

TEST(ForeignCountryLine, OnlyForeignCountries) {
    // A copy with a different official name is needed, because land() makes both names equal and
    // the test could not tell which one is printed.
    Land belgie = kBelgie;
    belgie.landnaam_officieel = "Koninkrijk Belgie";
    // The line starts with its own newline so that it can be appended to an address directly. The
    // own country is given in lower case and must still match "Nederland" in the next assertion.
    EXPECT_EQ(stdapp::adres::foreignCountryLine(belgie, "nederland"), "\nKoninkrijk Belgie");
    EXPECT_EQ(stdapp::adres::foreignCountryLine(kNederland, "nederland"), "");
    EXPECT_EQ(stdapp::adres::foreignCountryLine(std::nullopt, "nederland"), "");
}

// Capitalising also lowers the other letters, so KONINKRIJK becomes Koninkrijk. An apostrophe or a
// hyphen starts a new word too, which is why "'s-gravenhage" gets two capitals.
TEST(CapitaliseWords, EveryWord) {
    EXPECT_EQ(stdapp::adres::capitaliseWords("verenigd KONINKRIJK"), "Verenigd Koninkrijk");
    EXPECT_EQ(stdapp::adres::capitaliseWords("'s-gravenhage"), "'S-Gravenhage");
}

}  // namespace

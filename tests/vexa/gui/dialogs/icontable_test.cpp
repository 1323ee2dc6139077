// The table from icon names to icon files.
#include <gtest/gtest.h>

#include "vexa/gui/dialogs/icons.h"

using vexa::gui::iconFileName;
using vexa::gui::isKnownIconName;

// Checks the table from icon names to file names, without loading a picture. Several names may
// share a file, as "logo" and "database" do, and a name may differ from its file, as "up" does
// from up-blue.png. A name outside the table gets the default file, so isKnownIconName is what
// tells such a name from "default" itself.
TEST(IconTable, MapsNamesToTheirFiles) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"question", "question.png"},     {"map-groen", "map-groen.png"},   {"paste_to_clipboard", "paste_to_clipboard.png"},
        {"skype", "skype.png"},           {"logo", "tvo.ico"},              {"logo-light", "tvo.ico"},
        {"program", "tvo.ico"},           {"database", "tvo.ico"},          {"time", "timedate.png"},
        {"newcollection", "collection-new.png"}, {"newselection", "selection-new.png"},
        {"up", "up-blue.png"},            {"down", "down-blue.png"},        {"left", "left-blue.png"},
        {"right", "right-blue.png"},      {"default", "vexa-light.png"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(iconFileName(name), file) << name;
        EXPECT_TRUE(isKnownIconName(name)) << name;
    }
}

TEST(IconTable, UnknownNamesGetTheDefaultIcon) {
    // Case counts, so "Question" is unknown, and so are "tvo" and "collection-new", which are
    // stems of files in the table but not names.
    for (const char* name : {"no-such-icon", "", "Question", "tvo", "collection-new"}) {
        EXPECT_EQ(iconFileName(name), "vexa-light.png") << name;
        EXPECT_FALSE(isKnownIconName(name)) << name;
    }
}

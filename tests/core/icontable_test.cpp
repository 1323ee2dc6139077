// The table from icon names to icon files.
#include <gtest/gtest.h>

#include "vexa/gui/icons.h"

using vexa::gui::iconFileName;
using vexa::gui::isKnownIconName;

TEST(IconTable, MapsNamesToTheirFiles) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"question", "question.ico"},     {"map-groen", "map-groen.ico"},   {"paste_to_clipboard", "paste_to_clipboard.ico"},
        {"skype", "skype.ico"},           {"logo", "tvo.ico"},              {"logo-light", "tvo.ico"},
        {"program", "tvo.ico"},           {"database", "tvo.ico"},          {"time", "timedate.ico"},
        {"newcollection", "collection-new.ico"}, {"newselection", "selection-new.ico"},
        {"up", "up-blue.ico"},            {"down", "down-blue.ico"},        {"left", "left-blue.ico"},
        {"right", "right-blue.ico"},      {"default", "vexa-light.ico"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(iconFileName(name), file) << name;
        EXPECT_TRUE(isKnownIconName(name)) << name;
    }
}

TEST(IconTable, UnknownNamesGetTheDefaultIcon) {
    for (const char* name : {"no-such-icon", "", "Question", "tvo", "collection-new"}) {
        EXPECT_EQ(iconFileName(name), "vexa-light.ico") << name;
        EXPECT_FALSE(isKnownIconName(name)) << name;
    }
}

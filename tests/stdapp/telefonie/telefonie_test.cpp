// Calls: the number completed to international form and opened as a link
// with the desktop's handler, and the messages when there is nothing to call
// or nothing to call with.
#include <gtest/gtest.h>

#include "stdapp/telefonie/telefonie.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace {

using stdapp::adres::Land;
namespace tel = stdapp::telefonie;

// Checks how a typed number becomes a link. dialNumber completes the number with a country's
// prefix, callScheme reduces a setting to a known scheme, callUrl joins the two and escapes what
// does not belong in a link, and callNumber covers the whole way up to the desktop's opener. The
// CallTest fixture replaces both the opener and the dialogs, so its tests read back the links and
// messages instead of starting a program.
Land nederland() {
    Land l;
    l.landnaam = "Nederland";
    l.tel_landnummer = "+31";
    return l;
}

struct DialCase {
    const char* label;
    const char* number;
    const char* expected;
};

TEST(DialNumber, Cases) {
    // In " 020 1234 " the outer spaces go, the leading 0 gives way to +31 and the inner space
    // stays, which gives "+3120 1234". "0031 20 1234" has just its 00 replaced, so the space after
    // 31 stays too.
    const DialCase cases[] = {
        {"00 becomes +", "0031 20 1234", "+31 20 1234"},
        {"own country completed", "020 1234", "+3120 1234"},
        {"already international", "+49 30 1234567", "+49 30 1234567"},
        {"a name passes unchanged", "jan.devries", "jan.devries"},
        {"surrounding spaces", " 020 1234 ", "+3120 1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(tel::dialNumber(c.number, nederland()), c.expected) << c.label;
    // Without a country there is no prefix to put in place of the 0, so the number stays national.
    EXPECT_EQ(tel::dialNumber("020 1234", std::nullopt), "020 1234") << "company country unknown";
}

TEST(CallScheme, KnownSchemesOnly) {
    EXPECT_EQ(tel::callScheme(""), "tel");
    EXPECT_EQ(tel::callScheme("SIP:"), "sip");
    EXPECT_EQ(tel::callScheme(" callto "), "callto");
    EXPECT_EQ(tel::callScheme("skype"), "skype");
    // A scheme outside the known ones falls back to tel, so a setting cannot make a call open a
    // file or run a script.
    EXPECT_EQ(tel::callScheme("file"), "tel");
    EXPECT_EQ(tel::callScheme("javascript"), "tel");
}

TEST(CallUrl, NumberCannotBreakOutOfTheLink) {
    EXPECT_EQ(tel::callUrl("tel", "+31 20 1234"), "tel:+31%2020%201234");
    EXPECT_EQ(tel::callUrl("skype", "live:jan.devries_1"), "skype:live:jan.devries_1");
    // The line break becomes %0A, the space %20, the semicolon %3B and the ampersand %26, while
    // hyphens and letters stay as they are.
    EXPECT_EQ(tel::callUrl("tel", "1\n--x y;&"), "tel:1%0A--x%20y%3B%26");
}

class CallTest : public ::testing::Test {
protected:
    std::vector<std::string> opened_;
    bool answer_ = true;
    // The lambda reads answer_ at the moment of each call, so a test can still change it after the
    // fixture is built.
    vexa::ScopedDesktopOpener opener_{[this](const std::string& url) {
        opened_.push_back(url);
        return answer_;
    }};
    // Declared before scoped_, so that it exists when scoped_ receives it and is destroyed after
    // it.
    vexa::gui::ScriptedDialogSeam seam_;
    vexa::gui::ScopedDialogSeam scoped_{seam_};
};

TEST_F(CallTest, OpensTheLinkOfTheChosenScheme) {
    EXPECT_TRUE(tel::callNumber("0031 20 1234", nederland(), "skype"));
    EXPECT_TRUE(tel::callNumber("020 1234", nederland()));
    EXPECT_EQ(opened_, (std::vector<std::string>{"skype:+31%2020%201234", "tel:+3120%201234"}));
    EXPECT_TRUE(seam_.asked().empty());
}

TEST_F(CallTest, EmptyNumberIsRefused) {
    EXPECT_FALSE(tel::callNumber("  ", nederland()));
    EXPECT_TRUE(opened_.empty());
    ASSERT_EQ(seam_.asked().size(), 1u);
    EXPECT_EQ(seam_.asked()[0].message, vexa::gui::wrap(_I("There is no telephonenumber or Skypename given.")));
    EXPECT_EQ(seam_.asked()[0].title, _I("Skype"));
}

TEST_F(CallTest, NoHandlerIsReported) {
    // Plays a desktop that has no program for the link.
    answer_ = false;
    EXPECT_FALSE(tel::startSkype("020 1234", nederland()));
    ASSERT_EQ(seam_.asked().size(), 1u);
    EXPECT_EQ(seam_.asked()[0].title, _I("Cannot open document"));
    EXPECT_NE(seam_.asked()[0].message.find(_I("Skype")), std::string::npos);
    EXPECT_NE(seam_.asked()[0].message.find("Error while opening document"), std::string::npos);
}

}  // namespace

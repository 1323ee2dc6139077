// The fields whose button asks the desktop to open something: e-mail
// addresses, web addresses and folders; and the folder field's chooser.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "support/field_fixture.h"
#include "vexa/core/platform.h"
#include "vexa/gui/fields/fieldcolours.h"
#include "vexa/gui/fields/dirfield.h"
#include "vexa/gui/fields/emailfield.h"
#include "vexa/gui/fields/wwwfield.h"

namespace {

using namespace vexa::gui;
using vexa::Value;
using tessivo::test::FieldFrame;
using tessivo::test::FieldWindowTest;
namespace db = vexa::persistence;

class OpenerFields : public FieldWindowTest {
protected:
    void SetUp() override {
        FieldWindowTest::SetUp();
        // The function holds `this` and reads `opens` at each call, so a test can change the
        // answer halfway.
        opener_ = std::make_unique<vexa::ScopedDesktopOpener>([this](const std::string& target) {
            opened.push_back(target);
            return opens;
        });
    }
    void TearDown() override {
        // Taken away before the base class cleans up, since the installed function refers to this
        // object.
        opener_.reset();
        FieldWindowTest::TearDown();
    }
    // The last message's text, or "" when none was shown.
    std::string lastMessage() const { return answers_.asked().empty() ? "" : answers_.asked().back().message; }

    std::vector<std::string> opened;
    bool opens = true;

private:
    std::unique_ptr<vexa::ScopedDesktopOpener> opener_;
};

TEST_F(OpenerFields, TheWebAddressIsOpenedWithThePrefixWhereItHasNone) {
    auto* field = frame_->place(new WWWField(frame_->parent(), db::stringType()));
    // Four addresses give three targets: the empty one is passed over without a message.
    // "ftp.example.nl/x" names no scheme, whatever its first letters suggest, and gets the prefix.
    for (const char* address : {"www.example.nl", "http://www.example.nl", "ftp.example.nl/x", ""}) {
        field->setValue(address);
        field->openWebsite();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.nl", "http://www.example.nl",
                                                "http://ftp.example.nl/x"}));
    EXPECT_TRUE(answers_.asked().empty());
}

TEST_F(OpenerFields, AWebAddressThatCannotBeOpenedSaysWhy) {
    auto* field = frame_->place(new WWWField(frame_->parent(), db::stringType()));
    field->setValue("www.café.nl");
    field->openWebsite();
    // The address with the accent is refused before the opener is asked.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(lastMessage(), "Invalid url specified. Can't open website.");

    // From here on the opener is asked but reports failure, which gives a different message from
    // that for a refused address.
    opens = false;
    field->setValue("www.example.nl");
    field->openWebsite();
    EXPECT_EQ(lastMessage(), "Can't find a internet-browser to open the desired website");
    EXPECT_EQ(answers_.asked().back().title, "Error");
    EXPECT_EQ(field->getValue(), Value("www.example.nl")) << "the field stays as it was";
}

TEST_F(OpenerFields, TheMailButtonOpensAMailtoLink) {
    auto* field = frame_->place(new EmailField(frame_->parent(), db::stringType()));
    field->openMail();
    EXPECT_TRUE(opened.empty()) << "no address, nothing to open";
    field->setValue("jan@example.nl");
    field->openMail();
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:jan@example.nl"});
    opens = false;
    field->openMail();
    EXPECT_EQ(lastMessage(), "Can't find email client");
}

TEST_F(OpenerFields, TheFolderFieldOpensChoosesAndEmptiesItsPath) {
    auto* field = frame_->place(new DirField(frame_->parent(), db::stringType()));
    field->setEnabled(false);  // opening works in every state
    field->setValue("/srv/relaties/jansen");
    field->openFolder();
    EXPECT_EQ(opened, std::vector<std::string>{"/srv/relaties/jansen"});

    field->setValue("/srv/relaties/café");
    field->openFolder();
    // Still 1, because the path with the accent did not reach the opener.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(lastMessage(), "Invalid path specified. Can't open folder.");
    opens = false;
    field->setValue("/srv/gone");
    field->openFolder();
    // One message for the path with the accent and one for the folder that could not be opened.
    EXPECT_EQ(answers_.asked().size(), 2u);

    field->setEnabled(true);
    // The reply has to be ready before chooseFolder() asks for it.
    answers_.answerDirectory({Button::Ok, "/srv/relaties/pietersen"});
    field->chooseFolder();
    ASSERT_EQ(answers_.directoryPrompts().size(), 1u);
    EXPECT_EQ(answers_.directoryPrompts()[0].message, "Choose a directory:");
    // The chooser starts from the path the field holds at that moment.
    EXPECT_EQ(answers_.directoryPrompts()[0].defaultPath, "/srv/gone");
    EXPECT_EQ(field->getValue(), Value("/srv/relaties/pietersen"));
    // The empty path that comes with Cancel must not replace the present one.
    answers_.answerDirectory({Button::Cancel, ""});
    field->chooseFolder();
    EXPECT_EQ(field->getValue(), Value("/srv/relaties/pietersen"));
    field->clearFolder();
    EXPECT_EQ(field->getValue(), Value());
    EXPECT_EQ(answers_.asked().size(), 2u) << "X asks nothing";
}

TEST_F(OpenerFields, TheFolderFieldStaysGreyAndIsNeverEntered) {
    auto* field = frame_->place(new DirField(frame_->parent(), db::stringType()));
    int calls = 0;
    vexa::Subscription onEnter = field->addEnterListener([&](FieldCtrl&) { ++calls; });
    vexa::Subscription onLeave = field->addLeaveListener([&](FieldCtrl&) { ++calls; });
    // Enabling this field only switches on the buttons that change the path; its text stays grey
    // and closed to typing.
    field->setEnabled(true);
    EXPECT_EQ(field->getBackgroundColour(), COLOR_DISABLED);
    EXPECT_FALSE(field->getTextCtrl()->IsEditable());
    EXPECT_TRUE(field->getChooseButton()->IsEnabled());
    // The text control does take the focus, so the count of 0 below comes from the field and not
    // from a failed focus change.
    ASSERT_TRUE(FieldFrame::focus(field->getTextCtrl()));
    ASSERT_TRUE(frame_->leave());
    EXPECT_EQ(calls, 0);
    field->setEnabled(false);
    EXPECT_FALSE(field->getChooseButton()->IsEnabled());
    EXPECT_FALSE(field->getClearButton()->IsEnabled());
    // Opening changes nothing in the field, so its button keeps working while choosing and
    // clearing are off.
    EXPECT_TRUE(field->getOpenButton()->IsEnabled());
}

}  // namespace

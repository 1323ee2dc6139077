// The main window with the user management's services on a real database:
// a session kicked by another workstation warns and closes the window
// without logging out again; closing normally logs out and the other
// workstation stays; the compress command asks first and needs its right.
#include <gtest/gtest.h>

#include <atomic>

#include "support/mainwindow_fixture.h"
#include "vexa/gui/dialogs/busydialog.h"
#include "vexa/gui/fields/memofield.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/app/userservices.h"
#include "vexa/core/globals.h"
#include "vexa/users/usermanagement.h"
#include "vexa/users/usermanagementfile.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/sessions.h"

namespace tessivo::test {
namespace {

using vexa::gui::Button;
using vexa::users::UserManagement;

// Runs two logins side by side on two connections to one database: own_ stands behind the window,
// otherUsers_ plays the second workstation. SetUp clears old sessions and logs both in; a test
// then builds the window, kicks, closes or sends a menu command, and reads the outcome through
// other_, so it sees what was really stored. Answers to questions have to be queued before the
// command that asks them. The compress tests reuse the same set-up and add records of their own.
class UserSessions : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        const vexa::persistence::UserTable users = vexa::users::readUserManagementFile();
        own_ = std::make_unique<UserManagement>(*database_, users);
        other_ = openWorkstation();
        otherUsers_ = std::make_unique<UserManagement>(*other_, users);
        // The suite shares its database: every test starts without sessions.
        for (const auto& session : other_->sessions().getUsersWhoAreLoggedIn()) other_->sessions().logoutUser(session.id);
        // The other workstation logs in first; the kick test expects it to hold session id 1.
        ASSERT_TRUE(otherUsers_->login("Gast", ""));
        ASSERT_TRUE(own_->login("Gast", ""));
    }
    void TearDown() override {
        // The window goes first because its services were built on *own_, and the base is torn
        // down last because both managements were given its databases.
        closeFrame();
        own_.reset();
        otherUsers_.reset();
        MainWindowTest::TearDown();
    }
    vexa::gui::Frame& buildFrameWithServices(std::function<bool(const std::string&)> isAllowed = {}) {
        vexa::gui::FrameServices services;
        // Without a function the service is left unset here. With one, the wrapper passes on the
        // privilege and drops the second argument, which these tests do not need.
        if (isAllowed)
            services.isAllowed = [isAllowed](const std::string& privilege, const std::string&) {
                return isAllowed(privilege);
            };
        vexa::app::addUserManagementServices(services, *own_, *database_);
        // The document is a member because the frame gets a node of it, and a pugixml node is
        // valid only as long as its document.
        panelViews_.load_string("<panelviews/>");
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
        return *frame_;
    }
    std::vector<std::int64_t> sessions() {
        std::vector<std::int64_t> ids;
        for (const auto& s : other_->sessions().getUsersWhoAreLoggedIn()) ids.push_back(s.id);
        return ids;
    }
    void runCommand(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        // The event is handled before this call returns, so a test can check questions and records
        // right after it.
        frame_->ProcessWindowEvent(command);
    }

    std::unique_ptr<UserManagement> own_;
    std::unique_ptr<UserManagement> otherUsers_;
};

TEST_F(UserSessions, AKickFromAnotherWorkstationWarnsAndClosesTheWindow) {
    vexa::gui::Frame& frame = buildFrameWithServices();
    // Watches the window from before the kick, so its closing cannot be missed.
    wxWindowDestroyer gone(&frame);
    otherUsers_->kickUser(*own_->getSessionId());
    ASSERT_TRUE(pumpUntil([&] { return gone.gone(); }, 15000));
    // The window has already destroyed itself, so the pointer is cleared before TearDown calls
    // closeFrame().
    frame_ = nullptr;
    // One entry means that the warning is shown and no further question about closing follows.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].kind, "exclamationmessage");
    EXPECT_EQ(answers_.asked()[0].message,
              "You have been disconnected by an other user on this network. Your session of TVO will be closed. All "
              "unsaved data will be lost.");
    EXPECT_EQ(answers_.asked()[0].title, "Tessivo is closing");
    EXPECT_EQ(own_->getSessionId(), std::nullopt);
    EXPECT_EQ(sessions(), std::vector<std::int64_t>{1});  // the other workstation's
    EXPECT_TRUE(std::filesystem::exists(vexa::getXmlfilePath("configuration.xml")));
}

TEST_F(UserSessions, ClosingNormallyLogsOutAndTheOtherWorkstationStays) {
    std::atomic<int> otherKicked{0}, otherHeard{0};
    // The subscriptions are declared after the counters they capture by reference, so they are
    // destroyed before them.
    vexa::Subscription listening1 = otherUsers_->addKickListener([&] { ++otherKicked; });
    vexa::Subscription listening2 = other_->changes().addKickListener([&] { ++otherHeard; });  // after its kick check
    // Session ids are never handed out twice, so the other's id is read, not assumed.
    const std::optional<std::int64_t> otherSession = otherUsers_->getSessionId();
    ASSERT_TRUE(otherSession);
    buildFrameWithServices();
    closeFrame();
    EXPECT_TRUE(answers_.asked().empty());
    EXPECT_EQ(sessions(), std::vector<std::int64_t>{*otherSession});
    EXPECT_EQ(own_->getSessionId(), std::nullopt);
    // Waiting for the other connection to hear of the logout gives the next check its meaning: a
    // zero read earlier could just mean that nothing had arrived yet.
    ASSERT_TRUE(pumpUntil([&] { return otherHeard > 0; }, 10000));
    EXPECT_EQ(otherKicked, 0);
    EXPECT_EQ(otherUsers_->getSessionId(), otherSession);
    pugi::xml_document configuration;
    ASSERT_TRUE(configuration.load_file(vexa::getXmlfilePath("configuration.xml").c_str()));
    EXPECT_STREQ(configuration.child("vexa").attribute("user").value(), "Gast");
}

TEST_F(UserSessions, TheMemoDateLineNamesTheLoggedInEmployeeUntilLogout) {
    // SetUp logged in Gast; the date line needs an employee record with initials, so that session
    // is replaced by one for JAN.
    own_->logout();
    const std::int64_t jan = add(database_->getTableByName("Medewerker"),
                                 {{"inlognaam", std::string("JAN")}, {"initialen", std::string("jv")}});
    ASSERT_TRUE(own_->login("JAN", ""));
    ASSERT_EQ(own_->getUserId(), jan);
    buildFrameWithServices();
    auto* memo = new vexa::gui::MemoField(frame_, vexa::persistence::memoType());
    // A fixed clock makes the text predictable: 2008, 2, 3, 9, 5 becomes 03-02-2008 09:05, day
    // first and padded with zeros.
    memo->setClock([] { return vexa::gui::LocalDateTime{2008, 2, 3, 9, 5}; });
    memo->insertCurrentDate();
    EXPECT_EQ(memo->getText(), "03-02-2008 09:05 jv - \n");
    closeFrame();
    // Logged out, the line names nobody.
    auto* window = new wxFrame(nullptr, wxID_ANY, "after");
    auto* after = new vexa::gui::MemoField(window, vexa::persistence::memoType());
    after->setClock([] { return vexa::gui::LocalDateTime{2008, 2, 3, 9, 5}; });
    after->insertCurrentDate();
    // Without a user the initials and the space after them both drop out, leaving a single space
    // before the dash.
    EXPECT_EQ(after->getText(), "03-02-2008 09:05 - \n");
    window->Destroy();
}

class CompressCommand : public UserSessions {
protected:
    // Three live and two deleted records in Land (the suite shares its
    // database: `before_` counts what earlier tests left deleted).
    void addRecords() {
        // Counted before the two removals below, so that later checks can expect exactly before_ +
        // 2.
        before_ = deletedLeft();
        vexa::persistence::Table& land = database_->getTableByName("Land");
        for (const char* name : {"a", "b", "c", "d", "e"}) ids_.push_back(add(land, {{"landnaam", std::string(name)}}));
        // Indexes 1 and 3 are b and d, which leaves a, c and e live.
        land.removeObjectById(ids_[1]);
        land.removeObjectById(ids_[3]);
    }
    std::int64_t deletedLeft() {
        // The flag is shared run state that makes the table size count deleted records instead of
        // live ones. It has to be switched back at once, or later reads would be reversed too.
        vexa::runState().reverseDelete = true;
        const std::int64_t n = other_->getTableSize("Land");
        vexa::runState().reverseDelete = false;
        return n;
    }
    std::vector<std::int64_t> ids_;
    std::int64_t before_ = 0;
};

TEST_F(CompressCommand, AsksFirstAndRemovesDeletedRecords) {
    addRecords();
    buildFrameWithServices();
    answers_.answerNext(Button::No);
    runCommand(vexa::gui::ID_COMPRESS_DB);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message,
              "Are you sure you want to compress the database? All deleted cards will be lost.");
    EXPECT_EQ(answers_.asked()[0].title, "Warning");
    EXPECT_EQ(deletedLeft(), before_ + 2);

    answers_.answerNext(Button::Yes);
    runCommand(vexa::gui::ID_COMPRESS_DB);
    // Zero and not before_: compressing also removes what earlier tests left deleted.
    EXPECT_EQ(deletedLeft(), 0);
    // The live records a, c and e can still be read under their old ids.
    for (std::size_t i : {0u, 2u, 4u}) EXPECT_NO_THROW(other_->getRecord("Land", ids_[i]));
    EXPECT_FALSE(frame_->getBusyDialog()->IsShown());
}

TEST_F(CompressCommand, NeedsItsRight) {
    addRecords();
    buildFrameWithServices([](const std::string& privilege) { return privilege != "MENU_COMPRESSDATABASE"; });
    runCommand(vexa::gui::ID_COMPRESS_DB);
    // The refusal replaces the confirmation, so no answer is queued and one message is expected.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "You don't have enough rights to perform 'Compress Database'");
    EXPECT_EQ(answers_.asked()[0].title, "Action denied");
    EXPECT_EQ(deletedLeft(), before_ + 2);
}

}  // namespace
}  // namespace tessivo::test

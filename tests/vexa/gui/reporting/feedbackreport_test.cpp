// The feedback report, its mail and its delivery through two hosts.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "vexa/gui/reporting/feedbackreport.h"
#include "vexa/languages/languages.h"

using namespace vexa::gui;

namespace {

// Checks the steps of the feedback report one by one: its date, its text, the mail around it and
// the choice of host. The first steps are plain functions compared with exact strings. Sending is
// tested with an injected sender that records every call and refuses chosen hosts, so no mail
// leaves the test and the attempts can be counted in order.
std::tm utc(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    // The structure counts years from 1900 and months from 0, so September 2021 becomes 121 and 8.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // Converting to a time and back fills in the day of the week, which the date text needs. Left
    // at zero it would read Sunday, right for the first date tested but wrong for the second, a
    // Wednesday.
    const std::time_t at = timegm(&t);
    std::tm out{};
    gmtime_r(&at, &out);
    return out;
}

}  // namespace

TEST(ReportDate, FixedEnglishFormOfTwentyFourCharacters) {
    // A one-digit day is padded with a space, not a zero. That keeps the length fixed: 3 + 1 + 3 +
    // 1 + 2 + 1 + 8 + 1 + 4 = 24.
    EXPECT_EQ(reportDate(utc(2021, 9, 5, 9, 4, 2)), "Sun Sep  5 09:04:02 2021");
    EXPECT_EQ(reportDate(utc(1999, 12, 15, 23, 59, 59)), "Wed Dec 15 23:59:59 1999");
    EXPECT_EQ(reportDateNow().size(), 24u);
}

class Feedback : public testing::Test {
protected:
    // The active language is process-wide, and the block titles are compared in English.
    void SetUp() override { vexa::setActiveLanguage(vexa::Language::English); }

    struct Call {
        std::string host, from, to, message;
    };
    // A sender that refuses every host named in `down`.
    MailSender sender(std::vector<std::string> down = {}) {
        // The list of refusing hosts is copied into the function, as the parameter is gone when it
        // is called; the calls go to the fixture, which must still exist then.
        return [this, down](const std::string& host, const std::string& from, const std::string& to,
                            const std::string& message) {
            calls.push_back({host, from, to, message});
            return std::find(down.begin(), down.end(), host) == down.end();
        };
    }

    std::vector<Call> calls;
    // The fallback carries a port, which has to reach the sender unchanged as part of the host.
    SupportContact contact{"support@example.org", "", "mail.example.org", "backup.example.org:2525", ""};
};

TEST_F(Feedback, ReportHoldsFiveBlocks) {
    // Each block is a title line, the value and an empty line; the line break inside the comment
    // is kept as it is.
    EXPECT_EQ(feedbackReportText({"Sun Sep  5 09:04:02 2021", "Anna de Vries", "anna@example.nl",
                                  "Line one\nline two", "3.0.2620"}),
              "Date:\nSun Sep  5 09:04:02 2021\n\n"
              "Name:\nAnna de Vries\n\n"
              "E-mail address:\nanna@example.nl\n\n"
              "Comments or suggestions:\nLine one\nline two\n\n"
              "TVO Version:\n3.0.2620\n\n");
}

TEST_F(Feedback, MailHasHeaderLinesEndedByCrLfThenTheReport) {
    // The empty line after the last header separates it from the body. The report's own line end
    // stays a bare newline.
    EXPECT_EQ(feedbackMailMessage("a@x.nl", "s@y.nl", feedbackSubject("3.0.2620", "Anna"), "R\n"),
              "From: a@x.nl\r\nTo: s@y.nl\r\nSubject: Opmerking TVO 3.0.2620 door Anna\r\n"
              "Content-Type: text/plain; charset=\"utf-8\"\r\n\r\nR\n");
}

TEST_F(Feedback, SentThroughThePrimaryHostWhenItAccepts) {
    EXPECT_EQ(sendFeedback(contact, "Anna", "anna@example.nl", "report", sender()), FeedbackSendResult::Sent);
    // One call: the fallback is left alone once the first host has accepted.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].host, "mail.example.org");
    EXPECT_EQ(calls[0].from, "anna@example.nl");
    EXPECT_EQ(calls[0].to, "support@example.org");
    // The version is not among the arguments, so sendFeedback has to supply it itself.
    EXPECT_NE(calls[0].message.find("Subject: Opmerking TVO " + std::string(TESSIVO_VERSION) + " door Anna\r\n"),
              std::string::npos);
    EXPECT_TRUE(calls[0].message.ends_with("\r\n\r\nreport"));
}

TEST_F(Feedback, FallsBackToTheSecondHost) {
    EXPECT_EQ(sendFeedback(contact, "Anna", "anna@example.nl", "report", sender({"mail.example.org"})),
              FeedbackSendResult::Sent);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].host, "backup.example.org:2525");
}

TEST_F(Feedback, FailsWhenBothHostsRefuse) {
    EXPECT_EQ(sendFeedback(contact, "A", "a@x", "r", sender({"mail.example.org", "backup.example.org:2525"})),
              FeedbackSendResult::Failed);
    // Each host gets one attempt and no retry follows.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Feedback, WithoutAddressOrHostNothingIsSent) {
    // Copies of the contact with single fields cleared. A missing address and missing hosts have
    // results of their own, and neither reaches the sender; NoMailHost needs both hosts to be
    // empty.
    SupportContact noAddress = contact;
    noAddress.email.clear();
    EXPECT_EQ(sendFeedback(noAddress, "A", "a@x", "r", sender()), FeedbackSendResult::NoSupportAddress);
    SupportContact noHost = contact;
    noHost.mailHost.clear();
    noHost.fallbackMailHost.clear();
    EXPECT_EQ(sendFeedback(noHost, "A", "a@x", "r", sender()), FeedbackSendResult::NoMailHost);
    EXPECT_TRUE(calls.empty());
    // Only a fallback host: it is used.
    SupportContact onlyFallback = contact;
    onlyFallback.mailHost.clear();
    EXPECT_EQ(sendFeedback(onlyFallback, "A", "a@x", "r", sender()), FeedbackSendResult::Sent);
    ASSERT_EQ(calls.size(), 1u);
    // The empty first host is skipped, not tried and refused, so the fallback is call 0.
    EXPECT_EQ(calls[0].host, "backup.example.org:2525");
}

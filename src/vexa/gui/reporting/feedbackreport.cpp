/*
 * Builds the plain text of a feedback report, wraps it in a mail message and hands that to a
 * sender function, one host at a time. sendFeedback ties the steps together and turns the outcome
 * into a result code. The sender is a parameter, so delivery can be replaced without touching the
 * text or the order of hosts.
 */
#include "vexa/gui/reporting/feedbackreport.h"

#include <cstdio>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/smtpmail.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

std::string reportDate(const std::tm& t) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char out[64];
    // The double modulo keeps the index inside the table even for negative fields: a tm_wday of -1
    // becomes (-1 + 7) % 7 = 6, "Sat". tm_year counts from 1900, so 121 prints as 2021.
    std::snprintf(out, sizeof out, "%s %s %2d %02d:%02d:%02d %d", kDays[(t.tm_wday % 7 + 7) % 7],
                  kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return out;
}

std::string reportDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would use a buffer shared by all
    // threads.
    localtime_r(&now, &local);
    return reportDate(local);
}

std::string feedbackReportText(const FeedbackReport& r) {
    std::string out;
    // The order of the calls below is the order in the report. An empty value still gets its
    // label.
    auto block = [&](const std::string& label, const std::string& value) {
        out += label + ":\n" + value + "\n\n";
    };
    block(_I("Date"), r.date);
    block(_I("Name"), r.senderName);
    block(_I("E-mail address"), r.senderEmail);
    block(_I("Comments or suggestions"), r.comments);
    block("TVO Version", r.version);
    return out;
}

std::string feedbackSubject(const std::string& version, const std::string& senderName) {
    return "Opmerking TVO " + version + " door " + senderName;
}

std::string feedbackMailMessage(const std::string& from, const std::string& to, const std::string& subject,
                                const std::string& report) {
    return "From: " + from + "\r\n" + "To: " + to + "\r\n" + "Subject: " + subject + "\r\n" +
           "Content-Type: text/plain; charset=\"utf-8\"\r\n" + "\r\n" + report;
}

MailSender smtpMailSender() {
    return [](const std::string& host, const std::string& from, const std::string& to, const std::string& message) {
        std::string error;
        // The reason for a failure goes to the debug log; the caller learns only false, which is
        // enough to try the next host.
        if (sendSmtpMail(host, from, {to}, message, &error)) return true;
        debug("Sending mail through " + host + " failed", error);
        return false;
    };
}

FeedbackSendResult sendFeedback(const SupportContact& contact, const std::string& senderName,
                                const std::string& senderEmail, const std::string& report,
                                const MailSender& send) {
    // With neither address nor host set, the missing address is the one reported.
    if (contact.email.empty()) return FeedbackSendResult::NoSupportAddress;
    if (contact.mailHost.empty() && contact.fallbackMailHost.empty()) return FeedbackSendResult::NoMailHost;
    const std::string message =
        feedbackMailMessage(senderEmail, contact.email, feedbackSubject(kProgramVersion, senderName), report);
    return sendThroughMailHosts(contact, senderEmail, contact.email, message, send) ? FeedbackSendResult::Sent
                                                                                    : FeedbackSendResult::Failed;
}

bool sendThroughMailHosts(const SupportContact& contact, const std::string& from, const std::string& to,
                          const std::string& message, const MailSender& send) {
    // The first acceptance returns, so the fallback never gets a message that the primary took.
    // With an empty primary, `send` is called for the fallback alone.
    for (const std::string* host : {&contact.mailHost, &contact.fallbackMailHost})
        if (!host->empty() && send(*host, from, to, message)) return true;
    return false;
}

}  // namespace vexa::gui

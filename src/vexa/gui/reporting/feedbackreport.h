// The text of a feedback report and its delivery to the maker's support
// address, apart from the dialog that collects it (opmerkingdialog.h).
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "vexa/gui/reporting/supportcontact.h"

namespace vexa::gui {

// A point in local time in the fixed 24-character English form
// "Sun Sep  5 09:04:02 2021": weekday, month, day (right-aligned in two
// places), 24-hour time and year, separated by blanks. The locale plays no part.
std::string reportDate(const std::tm& local);
// The present local time in that form.
std::string reportDateNow();

struct FeedbackReport {
    std::string date;  // in the form of reportDate
    std::string senderName;
    std::string senderEmail;
    std::string comments;
    std::string version;  // the program version
};

// Five blocks, each the label, ":", a line break, the value and two line
// breaks: "Date", "Name", "E-mail address", "Comments or suggestions"
// (translated) and "TVO Version".
std::string feedbackReportText(const FeedbackReport& report);

// "Opmerking TVO <version> door <sender name>".
std::string feedbackSubject(const std::string& version, const std::string& senderName);

// The mail: "From:", "To:", "Subject:" and a Content-Type line declaring
// plain UTF-8 text, each ended by CR LF, an empty line, then the report.
std::string feedbackMailMessage(const std::string& from, const std::string& to, const std::string& subject,
                                const std::string& report);

// Sends a prepared message through one host; answers whether it was accepted.
using MailSender = std::function<bool(const std::string& host, const std::string& from, const std::string& to,
                                      const std::string& message)>;
// The real sender: SMTP through sendSmtpMail.
MailSender smtpMailSender();

// Sends `message` from `from` to `to`, first through the contact's primary
// mail host and, when that fails, through its fallback host; answers whether
// one of them accepted it. Hosts that are not set are passed over.
bool sendThroughMailHosts(const SupportContact& contact, const std::string& from, const std::string& to,
                          const std::string& message, const MailSender& send);

enum class FeedbackSendResult { Sent, NoSupportAddress, NoMailHost, Failed };

// Sends the report from `senderEmail` to the support address, first through
// the primary mail host and, when that fails, through the fallback host.
// Asks nothing of the sender when no support address or no host is set.
FeedbackSendResult sendFeedback(const SupportContact& contact, const std::string& senderName,
                                const std::string& senderEmail, const std::string& report,
                                const MailSender& send);

}  // namespace vexa::gui

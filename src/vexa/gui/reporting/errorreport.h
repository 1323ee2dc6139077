// The error report of the exception dialog (exceptiondialog.h) and the mail
// of the log files (Help > Send Logfiles), apart from their windows: the
// report's text, the mails built from it, the files that go along, and their
// delivery to the maker's addresses.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vexa/core/smtpmail.h"
#include "vexa/gui/reporting/feedbackreport.h"
#include "vexa/gui/reporting/supportcontact.h"

namespace vexa::gui {

struct ErrorReport {
    std::string date;      // in the form of reportDate
    std::string error;     // the error text as the dialog shows it
    std::string comment;   // the user's comment
    std::string version;   // the program version
    std::string platform;  // platformDescription()
};

// Blocks of "<heading>:\n<value>\n\n" for "Date", "Error", "Comment",
// "Version" and "OS/Platform", in that order.
std::string errorReportText(const ErrorReport& report);

// The operating system and the machine: "Linux-x86_64 (<release>, <version>)".
std::string platformDescription();

// "Bugreport Tessivo Desk <version> door <sender name>".
std::string errorReportSubject(const std::string& version, const std::string& senderName);

// The sender of the maker's mails: a name and an address, either of which
// may be empty.
struct ReportSender {
    std::string name;
    std::string email;
};

// The address mails go out from: the sender's own, or the receiving address
// when the sender has none (a mail needs one).
std::string senderAddress(const ReportSender& sender, const std::string& receiver);

enum class ReportSendResult { Sent, NoAddress, NoMailHost, Failed };

// Sends the report as a plain UTF-8 mail to the error-report address, through
// the primary mail host and, when that fails, the fallback host.
ReportSendResult sendErrorReport(const SupportContact& contact, const ReportSender& sender, const std::string& report,
                                 const MailSender& send);

// ---- log files ----

// The files that go with the log files' mail, those that exist of:
// "debug.log", "stdoutlog.log", "stderrlog.log" and "exception.log" of the log
// directory, "configuration.xml" and "settings-data.xml" of the user data.
std::vector<std::filesystem::path> logFilesToSend();

// "Logfiles verstuurd door <sender name>".
std::string logFilesSubject(const std::string& senderName);

// The mail to the support address: the reason as its text, each file as a
// text attachment named by its base name. Throws IOError when a file cannot
// be read.
MultipartMail logFilesMail(const ReportSender& sender, const std::string& to, const std::string& reason,
                           const std::vector<std::filesystem::path>& files);

// Sends a multi-part mail through one host; answers whether it was accepted,
// with the reason in `error` when it was not.
using MultipartSender =
    std::function<bool(const std::string& host, const MultipartMail& mail, std::string* error)>;
// The real sender: SMTP through sendSmtpMultipart.
MultipartSender smtpMultipartSender();

// Builds the log files' mail and sends it through the primary mail host.
// Throws VexaError with the reason when there is no address or host, a file
// cannot be read or the host refuses it.
void sendLogFiles(const SupportContact& contact, const ReportSender& sender, const std::string& reason,
                  const MultipartSender& send);

// Empties the four log files of the log directory that exist.
void emptyLogFiles();

}  // namespace vexa::gui

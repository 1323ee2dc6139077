/*
 * Builds and delivers two kinds of mail: the error report, as plain text, and the log files, as
 * attachments. Both take the sender from senderAddress and receive the function that does the
 * sending as a parameter, so the delivery can be replaced by the caller. They differ in how they
 * fail: sendErrorReport answers a result code and can use a fallback host, while sendLogFiles
 * throws and knows the primary host only. Sending does not empty the logs; emptyLogFiles is a
 * separate call.
 */
#include "vexa/gui/reporting/errorreport.h"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "vexa/core/errors.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"

namespace vexa::gui {

namespace {

// Shared by logFilesToSend and emptyLogFiles: a name added here is both mailed and emptied. Files
// that must be mailed but never emptied belong in the second list of logFilesToSend.
const char* const kLogFiles[] = {"debug.log", "stdoutlog.log", "stderrlog.log", "exception.log"};

}  // namespace

std::string errorReportText(const ErrorReport& r) {
    std::string out;
    // An empty value keeps its heading, so the report has five blocks in every case; an empty
    // comment gives "Comment:\n\n\n".
    auto block = [&](const char* heading, const std::string& value) { out += std::string(heading) + ":\n" + value + "\n\n"; };
    block("Date", r.date);
    block("Error", r.error);
    block("Comment", r.comment);
    block("Version", r.version);
    block("OS/Platform", r.platform);
    return out;
}

std::string platformDescription() {
    utsname name{};
    // A failed call gives a fixed word rather than an error, so the report can still be written.
    if (::uname(&name) != 0) return "unknown";
    return std::string(name.sysname) + "-" + name.machine + " (" + name.release + ", " + name.version + ")";
}

std::string errorReportSubject(const std::string& version, const std::string& senderName) {
    return "Bugreport Tessivo Desk " + version + " door " + senderName;
}

std::string senderAddress(const ReportSender& sender, const std::string& receiver) {
    return sender.email.empty() ? receiver : sender.email;
}

ReportSendResult sendErrorReport(const SupportContact& contact, const ReportSender& sender, const std::string& report,
                                 const MailSender& send) {
    // The general support address stands in when there is no special one for error reports. `to`
    // refers to a string inside `contact`, so nothing is copied.
    const std::string& to = contact.errorReportEmail.empty() ? contact.email : contact.errorReportEmail;
    if (to.empty()) return ReportSendResult::NoAddress;
    // One host of the two is enough to try; only when both are empty is there nothing to send
    // through.
    if (contact.mailHost.empty() && contact.fallbackMailHost.empty()) return ReportSendResult::NoMailHost;
    const std::string from = senderAddress(sender, to);
    const std::string message =
        feedbackMailMessage(from, to, errorReportSubject(kProgramVersion, sender.name), report);
    return sendThroughMailHosts(contact, from, to, message, send) ? ReportSendResult::Sent : ReportSendResult::Failed;
}

std::vector<std::filesystem::path> logFilesToSend() {
    std::vector<std::filesystem::path> candidates;
    for (const char* name : kLogFiles) candidates.push_back(getLogfilePath(name));
    for (const char* name : {"configuration.xml", "settings-data.xml"}) candidates.push_back(getXmlfilePath(name));
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With the error code, a file that is missing or cannot be examined counts as absent instead
    // of throwing, so one bad path does not stop the others.
    for (const auto& file : candidates)
        if (std::filesystem::is_regular_file(file, ec)) out.push_back(file);
    return out;
}

std::string logFilesSubject(const std::string& senderName) { return "Logfiles verstuurd door " + senderName; }

MultipartMail logFilesMail(const ReportSender& sender, const std::string& to, const std::string& reason,
                           const std::vector<std::filesystem::path>& files) {
    MultipartMail mail;
    mail.from = senderAddress(sender, to);
    mail.to = to;
    mail.subject = logFilesSubject(sender.name);
    mail.text = reason;
    for (const auto& file : files) {
        // Binary mode keeps the bytes as they are on disk. A file listed earlier may have gone by
        // now, and this stops the whole mail instead of leaving the file out.
        std::ifstream in(file, std::ios::binary);
        if (!in) throw IOError("cannot read " + file.string());
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) throw IOError("cannot read " + file.string());
        mail.attachments.push_back({file.filename().string(), std::move(content)});
    }
    return mail;
}

MultipartSender smtpMultipartSender() {
    return [](const std::string& host, const MultipartMail& mail, std::string* error) {
        return sendSmtpMultipart(host, mail, error);
    };
}

void sendLogFiles(const SupportContact& contact, const ReportSender& sender, const std::string& reason,
                  const MultipartSender& send) {
    // Address and host are checked before any file is read, so a missing setting is reported at
    // once and not hidden behind a read error.
    if (contact.email.empty()) throw VexaError("this program was built without a support e-mail address");
    if (contact.mailHost.empty()) throw VexaError("this program was built without a mail server");
    const MultipartMail mail = logFilesMail(sender, contact.email, reason, logFilesToSend());
    std::string error;
    if (!send(contact.mailHost, mail, &error)) throw VexaError("sending through " + contact.mailHost + " failed: " + error);
}

void emptyLogFiles() {
    for (const char* name : kLogFiles) {
        const std::filesystem::path file = getLogfilePath(name);
        std::error_code ec;
        // Opening with trunc cuts the file to length zero. The check comes first because opening
        // for output would create a log file that did not exist.
        if (std::filesystem::exists(file, ec)) std::ofstream(file, std::ios::trunc).flush();
    }
}

}  // namespace vexa::gui

// Sending one prepared message by SMTP, without authentication, through a
// given mail host. The message is sent as it stands (header lines, an empty
// line, the body); bare line feeds are turned into CR LF on the way, as the
// protocol requires. Mails with attachments are composed as multipart/mixed
// MIME messages by the mail library itself.
#pragma once

#include <string>
#include <vector>

namespace vexa {

// Sends `message` from `from` to every address of `to` through `host`
// ("name" or "name:port", port 25 when none is given). Answers false, with
// the reason in `error` when given, when the host cannot be reached within
// `timeoutSeconds` or refuses the message.
bool sendSmtpMail(const std::string& host, const std::string& from, const std::vector<std::string>& to,
                  const std::string& message, std::string* error = nullptr, long timeoutSeconds = 30);

// A file carried by a multi-part mail, given by its content.
struct MailAttachment {
    std::string name;     // the file name the receiver sees
    std::string content;  // the bytes, sent base64-encoded
    std::string type = "text/plain; charset=utf-8";
};

// A multi-part mail: a plain UTF-8 text part followed by one part per
// attachment.
struct MultipartMail {
    std::string from;
    std::string to;
    std::string subject;
    std::string text;
    std::vector<MailAttachment> attachments;
};

// Sends `mail` as a multipart/mixed MIME message through `host`, as
// sendSmtpMail does; the subject is encoded when it is not plain ASCII.
bool sendSmtpMultipart(const std::string& host, const MultipartMail& mail, std::string* error = nullptr,
                       long timeoutSeconds = 30);

// A header value as it may stand in a mail header: unchanged when it is
// printable ASCII, else one RFC 2047 encoded word ("=?UTF-8?B?...?=").
std::string encodeHeaderValue(const std::string& value);

// `text` with every line feed not preceded by a carriage return turned into CR LF.
std::string toCrLf(const std::string& text);

}  // namespace vexa

// Sending mail by SMTP through a given mail host, with or without
// authentication and TLS. A prepared message is sent as it stands (header
// lines, an empty line, the body); bare line feeds are turned into CR LF on
// the way, as the protocol requires. Mails with attachments are composed as
// multipart/mixed MIME messages by the mail library itself;
// composeAlternativeMessage builds a message with an HTML body and its
// plain-text alternative.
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

// A header value as it may stand in a mail header: on one line (line breaks
// removed, so no value can add a header), unchanged when it is plain ASCII,
// else RFC 2047 encoded words ("=?UTF-8?B?...?=") that never split a character.
std::string encodeHeaderValue(const std::string& value);

// How a mail server is reached: the settings of the mail page.
struct SmtpSettings {
    enum class Security { None, StartTls, Tls };
    std::string server;
    long port = 0;  // 0: 25 without TLS, 465 with TLS
    Security security = Security::None;
    std::string user;      // empty: no authentication
    std::string password;  // as entered; sent to the server only, never logged
    std::string senderName;
    std::string senderAddress;
    long timeoutSeconds = 30;
};
// "none", "starttls" or "tls" (any case); anything else is None.
SmtpSettings::Security smtpSecurityFromText(const std::string& text);

// Sends `message` from the settings' sender to every address of `to`.
// STARTTLS and TLS verify the server's certificate. Answers false, with the
// reason in `error` when given, when the server cannot be reached, the
// login fails or the message is refused.
bool sendSmtpMail(const SmtpSettings& settings, const std::vector<std::string>& to, const std::string& message,
                  std::string* error = nullptr);

// A MIME message (multipart/alternative, UTF-8) from `fromName` <`from`> to
// `to` with `subject`, the plain `text` first and `html` as the preferred
// part. Header values are encoded where they are not plain ASCII; line
// breaks in them are removed, so no value can add a header.
std::string composeAlternativeMessage(const std::string& fromName, const std::string& from, const std::string& to,
                                      const std::string& subject, const std::string& text, const std::string& html);

// Whether `address` is one plain mail address (local part, "@", domain; no
// blanks, angle brackets or line breaks).
bool isPlainMailAddress(const std::string& address);

// `text` with every line feed not preceded by a carriage return turned into CR LF.
std::string toCrLf(const std::string& text);

}  // namespace vexa

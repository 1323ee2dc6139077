/*
 * Composes mail messages and delivers them over SMTP with libcurl. A prepared message has its line
 * ends normalised by toCrLf and is then fed to libcurl piece by piece through readChunk; a mail
 * with attachments is instead handed over as a MIME tree that libcurl encodes itself. The delivery
 * functions block until the transfer ends, use a fresh handle per call and report failure through
 * the return value and an optional text. Composing is separate from sending:
 * composeAlternativeMessage only returns a string, which a caller can pass to either sendSmtpMail
 * overload.
 */
#include "vexa/core/smtpmail.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <cctype>
#include <chrono>
#include <ctime>
#include <mutex>
#include <random>

#include <curl/curl.h>
#include <openssl/evp.h>

namespace vexa {

namespace {

// The read position in a message being sent. It only points at the text, so the string must
// outlive the transfer.
struct Upload {
    const std::string* data;
    std::size_t offset = 0;
};

// libcurl calls this repeatedly until it answers 0, which marks the end of the message. With 20
// bytes of data and room for 16, the calls answer 16, 4 and 0.
std::size_t readChunk(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t room = size * count;
    const std::size_t n = std::min(room, upload->data->size() - upload->offset);
    std::memcpy(buffer, upload->data->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// The global set-up runs once however many threads send mail, and each sender calls this before it
// creates a handle.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Existing CR LF pairs stay as they are: "a\nb\r\n" becomes "a\r\nb\r\n". Running it again on the
// result changes nothing.
std::string toCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

namespace {

// Sets the options every SMTP delivery shares.
void setDeliveryOptions(CURL* c, const std::string& url, const std::string& sender, curl_slist* recipients,
                        char* reason, long timeoutSeconds) {
    // libcurl copies the strings given here, but keeps only pointers to the recipient list and the
    // error buffer. The caller must keep those two alive until the transfer has ended.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
    // Connecting gets at most 15 seconds of the total: a limit of 30 gives 15, a limit of 10 gives
    // 10.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 15L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace

bool sendSmtpMultipart(const std::string& host, const MultipartMail& mail, std::string* error, long timeoutSeconds) {
    initialiseCurl();
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        if (error) *error = "the mail library could not be started";
        return false;
    }
    CURL* c = curl.get();
    // SMTP envelope addresses stand in angle brackets. The envelope decides who receives the mail;
    // the "To:" header below is only what the reader sees.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, ("<" + mail.to + ">").c_str()), curl_slist_free_all);
    curl_slist* headerList = nullptr;
    // Only these three headers are given; libcurl adds the MIME headers itself from the parts.
    for (const std::string& header : {"From: " + mail.from, "To: " + mail.to,
                                      "Subject: " + encodeHeaderValue(mail.subject)})
        headerList = curl_slist_append(headerList, header.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, curl_slist_free_all);

    // Declared after the curl handle, so it is destroyed before it; a MIME tree belongs to the
    // handle it was made for.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const std::string text = toCrLf(mail.text);
    // curl_mime_data copies the bytes, and the explicit size lets content hold null bytes.
    curl_mime_data(part, text.data(), text.size());
    curl_mime_type(part, "text/plain; charset=utf-8");
    // Quoted-printable leaves ASCII text mostly readable and keeps lines short enough for mail
    // servers that accept only 7-bit text.
    curl_mime_encoder(part, "quoted-printable");
    for (const MailAttachment& attachment : mail.attachments) {
        part = curl_mime_addpart(mime.get());
        curl_mime_data(part, attachment.content.data(), attachment.content.size());
        curl_mime_filename(part, attachment.name.c_str());
        curl_mime_type(part, attachment.type.c_str());
        // Base64 carries arbitrary bytes unchanged, so attachment content does not pass through
        // toCrLf.
        curl_mime_encoder(part, "base64");
    }

    const std::string url = "smtp://" + host;
    const std::string sender = "<" + mail.from + ">";
    char reason[CURL_ERROR_SIZE] = {0};
    setDeliveryOptions(c, url, sender, recipients.get(), reason, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // With a MIME tree set, libcurl produces the message from it, so no read callback is needed
    // here.
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        // The buffer was zeroed beforehand, so an empty one means libcurl left no detail and its
        // general text for the code is used.
        if (error) *error = reason[0] ? reason : curl_easy_strerror(rc);
        return false;
    }
    return true;
}

bool sendSmtpMail(const std::string& host, const std::string& from, const std::vector<std::string>& to,
                  const std::string& message, std::string* error, long timeoutSeconds) {
    initialiseCurl();
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        if (error) *error = "the mail library could not be started";
        return false;
    }
    curl_slist* recipients = nullptr;
    for (const std::string& address : to) recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, curl_slist_free_all);

    const std::string body = toCrLf(message);
    // The body and this position are locals that libcurl reads by pointer, which works because
    // curl_easy_perform returns only when the transfer is over.
    Upload upload{&body};
    const std::string url = "smtp://" + host;
    const std::string sender = "<" + from + ">";
    char reason[CURL_ERROR_SIZE] = {0};

    CURL* c = curl.get();
    setDeliveryOptions(c, url, sender, recipients, reason, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        if (error) *error = reason[0] ? reason : curl_easy_strerror(rc);
        return false;
    }
    return true;
}


// Also takes "ssl" as another word for TLS from the first byte, so "SSL" gives Tls.
SmtpSettings::Security smtpSecurityFromText(const std::string& text) {
    std::string t;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7F have where char is signed.
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "starttls") return SmtpSettings::Security::StartTls;
    if (t == "tls" || t == "ssl") return SmtpSettings::Security::Tls;
    return SmtpSettings::Security::None;
}

// Needs exactly one "@" with text on both sides: "a@b" passes, while "a@", "@b" and "a@b@c" fail.
// It checks the form only, not whether the domain exists.
bool isPlainMailAddress(const std::string& address) {
    const std::size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : address) {
        // The first test covers the blank and the control characters below it, line breaks and
        // tabs included. Brackets are refused because the senders wrap addresses in "<" and ">".
        // Bytes from 0x80 up are accepted.
        if (c <= ' ' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' || c == '"' || c == 0x7F)
            return false;
    }
    return true;
}

// Checks the settings and addresses before any connection is made, so one malformed recipient
// stops the mail for the whole list.
bool sendSmtpMail(const SmtpSettings& settings, const std::vector<std::string>& to, const std::string& message,
                  std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    if (settings.server.empty()) return fail("no mail server is set");
    if (!isPlainMailAddress(settings.senderAddress)) return fail("the sender address is not valid");
    for (const std::string& address : to) {
        if (!isPlainMailAddress(address)) return fail("not a valid address: " + address);
    }
    initialiseCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return fail("the mail library could not be started");
    curl_slist* recipients = nullptr;
    for (const std::string& address : to) recipients = curl_slist_append(recipients, ("<" + address + ">").c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, curl_slist_free_all);

    const std::string body = toCrLf(message);
    Upload upload{&body};
    const bool tls = settings.security == SmtpSettings::Security::Tls;
    // A port of 0 or less selects the default: 465 for Tls, 25 for None and StartTls, since
    // StartTls begins as a plain connection.
    const long port = settings.port > 0 ? settings.port : (tls ? 465 : 25);
    // The "smtps" scheme encrypts from the first byte; "smtp" starts in plain text.
    const std::string url = std::string(tls ? "smtps://" : "smtp://") + settings.server + ":" + std::to_string(port);
    const std::string sender = "<" + settings.senderAddress + ">";
    char reason[CURL_ERROR_SIZE] = {0};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Restricts the handle to mail protocols, whatever the configured server text turns the URL
    // into.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, rather than going
    // on unencrypted.
    if (settings.security == SmtpSettings::Security::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, CURLUSESSL_ALL);
    // Without a user name no login is set up, and a stored password is ignored.
    if (!settings.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings.password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(settings.timeoutSeconds, 15L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, settings.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) return fail(reason[0] ? reason : curl_easy_strerror(rc));
    return true;
}

namespace {

// Encodes without line breaks. EVP_EncodeBlock also writes a closing null, hence the extra byte: 5
// bytes of data need 4 * 2 + 1 = 9, and the resize then cuts the text to its 8 characters.
std::string base64(const std::string& data) {
    std::string encoded(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    encoded.resize(static_cast<std::size_t>(n));
    return encoded;
}

// Base64 in lines of 76 characters.
std::string base64Lines(const std::string& data) {
    const std::string b = base64(data);
    std::string out;
    // Each line, the last and shorter one included, ends in CR LF, so a boundary line can follow
    // directly. 76 characters hold 57 bytes of data.
    for (std::size_t i = 0; i < b.size(); i += 76) out += b.substr(i, 76) + "\r\n";
    return out;
}

// A display name for an address header. ASCII text becomes a quoted string, so Ann "B" turns into
// "Ann \"B\"" and commas lose their special meaning. Other text becomes encoded words and stays
// unquoted, because encoded words are not recognised inside quotes.
std::string quotedName(const std::string& name) {
    std::string clean;
    bool ascii = true;
    for (char c : name) {
        if (c == '\r' || c == '\n') continue;
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        clean += c;
    }
    if (!ascii) return encodeHeaderValue(clean);
    std::string out = "\"";
    for (char c : clean) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string encodeHeaderValue(const std::string& value) {
    std::string oneLine;
    bool ascii = true;
    for (char c : value) {
        if (c == '\r' || c == '\n') continue;
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        oneLine += c;
    }
    if (ascii) return oneLine;
    // Encoded words of at most 45 bytes of text each, never splitting a character.
    std::string out;
    std::size_t i = 0;
    while (i < oneLine.size()) {
        // 45 bytes become 60 base64 characters, and the 12 characters around them make 72, within
        // the limit of 75 for an encoded word.
        std::size_t n = std::min<std::size_t>(45, oneLine.size() - i);
        while (i + n < oneLine.size() && (static_cast<unsigned char>(oneLine[i + n]) & 0xC0) == 0x80) --n;
        // A line break followed by a blank continues the same header, and readers drop this gap
        // between adjacent encoded words.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64(oneLine.substr(i, n)) + "?=";
        i += n;
    }
    return out;
}

std::string composeAlternativeMessage(const std::string& fromName, const std::string& from, const std::string& to,
                                      const std::string& subject, const std::string& text, const std::string& html) {
    static std::mt19937_64 random{std::random_device{}()};
    // The "_" is not in the base64 alphabet, so this boundary cannot occur inside the two encoded
    // bodies.
    const std::string boundary = "=_tessivo_" + std::to_string(random());
    char date[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S %z", &tm);
    const std::size_t at = from.find('@');
    // The message id takes the sender's domain, or "localhost" when the address has no "@".
    const std::string domain = at == std::string::npos ? "localhost" : from.substr(at + 1);
    std::string m;
    m += "Date: " + std::string(date) + "\r\n";
    m += "From: " + (fromName.empty() ? std::string() : quotedName(fromName) + " ") + "<" + encodeHeaderValue(from) + ">\r\n";
    m += "To: <" + encodeHeaderValue(to) + ">\r\n";
    m += "Subject: " + encodeHeaderValue(subject) + "\r\n";
    m += "Message-ID: <" + std::to_string(random()) + "." + std::to_string(now) + "@" + encodeHeaderValue(domain) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The boundary contains "=", so it has to be quoted in this header.
    m += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(text);
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // The HTML comes last because mail readers show the last alternative they can display.
    m += base64Lines(html);
    // The two closing dashes mark the end of the multipart body.
    m += "--" + boundary + "--\r\n";
    return m;
}

}  // namespace vexa

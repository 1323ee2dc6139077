#include "vexa/core/smtpmail.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <openssl/evp.h>

namespace vexa {

namespace {

struct Upload {
    const std::string* data;
    std::size_t offset = 0;
};

std::size_t readChunk(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t room = size * count;
    const std::size_t n = std::min(room, upload->data->size() - upload->offset);
    std::memcpy(buffer, upload->data->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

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
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 15L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace

std::string encodeHeaderValue(const std::string& value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u >= 0x20 && u < 0x7f;
    });
    if (plain) return value;
    std::string encoded(4 * ((value.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                  reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    encoded.resize(static_cast<std::size_t>(n));
    return "=?UTF-8?B?" + encoded + "?=";
}

bool sendSmtpMultipart(const std::string& host, const MultipartMail& mail, std::string* error, long timeoutSeconds) {
    initialiseCurl();
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        if (error) *error = "the mail library could not be started";
        return false;
    }
    CURL* c = curl.get();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, ("<" + mail.to + ">").c_str()), curl_slist_free_all);
    curl_slist* headerList = nullptr;
    for (const std::string& header : {"From: " + mail.from, "To: " + mail.to,
                                      "Subject: " + encodeHeaderValue(mail.subject)})
        headerList = curl_slist_append(headerList, header.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, curl_slist_free_all);

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(c), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const std::string text = toCrLf(mail.text);
    curl_mime_data(part, text.data(), text.size());
    curl_mime_type(part, "text/plain; charset=utf-8");
    curl_mime_encoder(part, "quoted-printable");
    for (const MailAttachment& attachment : mail.attachments) {
        part = curl_mime_addpart(mime.get());
        curl_mime_data(part, attachment.content.data(), attachment.content.size());
        curl_mime_filename(part, attachment.name.c_str());
        curl_mime_type(part, attachment.type.c_str());
        curl_mime_encoder(part, "base64");
    }

    const std::string url = "smtp://" + host;
    const std::string sender = "<" + mail.from + ">";
    char reason[CURL_ERROR_SIZE] = {0};
    setDeliveryOptions(c, url, sender, recipients.get(), reason, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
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

}  // namespace vexa

/*
 * Builds the mail settings from a map of texts and sends one merge message to one recipient. A
 * refused address ends the call before a message is composed, with the reason in error.
 */
#include "vexa/exchange/smtpmerge.h"

#include <cstdlib>

namespace vexa::exchange {

SmtpSettings smtpSettingsFrom(const std::map<std::string, std::string>& settings) {
    auto get = [&](const char* name) {
        // A missing key counts as an empty text, so no lookup throws.
        auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    };
    SmtpSettings s;
    s.server = get("smtp_server");
    // A port that is missing or not a number becomes 0.
    s.port = std::strtol(get("smtp_port").c_str(), nullptr, 10);
    s.security = smtpSecurityFromText(get("smtp_security"));
    s.user = get("smtp_user");
    s.password = get("smtp_password");
    s.senderName = get("smtp_sender_name");
    s.senderAddress = get("smtp_sender_address");
    return s;
}

bool SmtpMergeMailer::send(const MergeMessage& message, std::string& error) {
    if (!isPlainMailAddress(message.to)) {
        error = "not a valid address";
        return false;
    }
    const std::string mail = composeAlternativeMessage(settings_.senderName, settings_.senderAddress, message.to,
                                                       message.subject, message.text, message.html);
    return sendSmtpMail(settings_, {message.to}, mail, &error);
}

}  // namespace vexa::exchange

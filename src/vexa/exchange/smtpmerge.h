// The mailer of the e-mail merge: each merged record goes out as its own
// SMTP message (HTML with a plain-text alternative) from the sender of the
// mail settings. The settings come from the program's settings record.
#pragma once

#include <map>
#include <string>

#include "vexa/core/smtpmail.h"
#include "vexa/exchange/wordprocessor.h"

namespace vexa::exchange {

// The mail settings from the settings record's values: smtp_server,
// smtp_port, smtp_security ("none", "starttls", "tls"), smtp_user,
// smtp_password, smtp_sender_name, smtp_sender_address.
SmtpSettings smtpSettingsFrom(const std::map<std::string, std::string>& settings);

class SmtpMergeMailer : public MergeMailer {
public:
    explicit SmtpMergeMailer(SmtpSettings settings) : settings_(std::move(settings)) {}
    bool send(const MergeMessage& message, std::string& error) override;

private:
    SmtpSettings settings_;
};

}  // namespace vexa::exchange

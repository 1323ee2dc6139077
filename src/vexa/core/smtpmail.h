// Sending one prepared message by SMTP, without authentication, through a
// given mail host. The message is sent as it stands (header lines, an empty
// line, the body); bare line feeds are turned into CR LF on the way, as the
// protocol requires.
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

// `text` with every line feed not preceded by a carriage return turned into CR LF.
std::string toCrLf(const std::string& text);

}  // namespace vexa

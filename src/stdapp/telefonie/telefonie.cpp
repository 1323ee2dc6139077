/*
 * Turns a stored telephone number into a link and hands it to the desktop. callNumber turns away
 * blank input and passes the rest to startSkype, which has callScheme settle the scheme,
 * dialNumber complete the number and callUrl join and escape the two. A failure at either point
 * shows the user a message and answers false.
 */
#include "stdapp/telefonie/telefonie.h"

#include <array>
#include <cctype>

#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"

namespace stdapp::telefonie {

std::string callScheme(std::string_view settingValue) {
    std::string s = vexa::trim(settingValue);
    // One trailing colon is dropped, after trimming: " SIP: " gives "sip", while "sip::" keeps a
    // colon, matches no name and falls back to the default.
    if (!s.empty() && s.back() == ':') s.pop_back();
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::array<const char*, 4> known = {"tel", "sip", "callto", "skype"};
    for (const char* k : known)
        if (s == k) return s;
    return kDefaultScheme;
}

std::string dialNumber(std::string_view number, const std::optional<adres::Land>& companyLand) {
    std::string n = vexa::trim(number);
    // The order matters: 0031 20 1234 first becomes +31 20 1234, so the test for a single "0"
    // below no longer matches and adds no second country prefix.
    if (n.starts_with("00")) n = "+" + n.substr(2);
    if (n.starts_with("0") && companyLand && !companyLand->tel_landnummer.empty())
        n = companyLand->tel_landnummer + n.substr(1);
    return n;
}

std::string callUrl(std::string_view scheme, std::string_view number) {
    static const char* hex = "0123456789ABCDEF";
    std::string url(scheme);
    url += ':';
    for (char ch : number) {
        auto c = static_cast<unsigned char>(ch);
        // The test for c < 0x80 comes first because isalnum depends on the locale above ASCII.
        // Other bytes are escaped one by one: a space (0x20) becomes %20, and a two-byte UTF-8
        // letter becomes two escapes.
        bool plain = (c < 0x80 && std::isalnum(c)) || std::string_view("+-._~()@:").find(ch) != std::string_view::npos;
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

bool startSkype(std::string_view number, const std::optional<adres::Land>& companyLand, std::string_view scheme) {
    std::string url = callUrl(callScheme(scheme), dialNumber(number, companyLand));
    if (vexa::openWithDesktop(url)) return true;
    vexa::debug("cannot open call link", url);
    std::string message = vexa::formatTexts(
        _I("Error while opening document:\n%s\n\nThere is no application set to open the type of document you're "
           "trying to open.\nInstall an application that can and try again."),
        {_I("Skype")});
    vexa::gui::errormessage(message, _I("Cannot open document"));
    return false;
}

bool callNumber(std::string_view number, const std::optional<adres::Land>& companyLand, std::string_view scheme) {
    if (vexa::trim(number).empty()) {
        vexa::gui::errormessage(_N("There is no telephonenumber or Skypename given."), _I("Skype"));
        return false;
    }
    return startSkype(number, companyLand, scheme);
}

}  // namespace stdapp::telefonie

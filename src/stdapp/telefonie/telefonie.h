// Starting a call: the number is completed to international form and opened
// as a telephony link ("tel:+31 20 1234") with the desktop's handler for
// that scheme. Which scheme is used is a setting, for users whose telephony
// program handles "sip:", "callto:" or "skype:" links instead; a name such
// as a Skype name passes through as it is.
//
// The cards' three call commands (a field of the card, a column of a linked
// list's current record, a column of the record a reference field points
// to) read the number and call callNumber.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stdapp/adres/land.h"

namespace stdapp::telefonie {

// The setting that names the link scheme: "tel" (the default), "sip",
// "callto" or "skype".
inline constexpr const char* kSchemeSetting = "telefoon_protocol";
inline constexpr const char* kDefaultScheme = "tel";

// The scheme to use for a setting value: one of the four names (case and a
// trailing ":" ignored), the default for anything else.
std::string callScheme(std::string_view settingValue);

// The number as it is dialled: a leading "00" becomes "+"; a number that
// then starts with "0" gets the company's country prefix instead of the "0"
// when `companyLand` (the `Land` of the company-data country) has one
// (020 1234 becomes +3120 1234). Anything else is left as it is.
std::string dialNumber(std::string_view number, const std::optional<adres::Land>& companyLand);

// The link for `number` under `scheme`: "scheme:" and the number with every
// character outside letters, digits and "+-._~()@:" percent-encoded, so a
// number never reads as more than one link.
std::string callUrl(std::string_view scheme, std::string_view number);

// Opens the call for `number` (completed by dialNumber) with the desktop's
// handler. When nothing could be started, tells the user that no program is
// set for the link ("Cannot open document") and answers false.
bool startSkype(std::string_view number, const std::optional<adres::Land>& companyLand,
                std::string_view scheme = kDefaultScheme);

// The ending the three call commands share: an empty number (after
// trimming) shows "There is no telephonenumber or Skypename given." and
// answers false; any other is passed to startSkype.
bool callNumber(std::string_view number, const std::optional<adres::Land>& companyLand,
                std::string_view scheme = kDefaultScheme);

}  // namespace stdapp::telefonie

// The maker's support contact: the address that receives feedback, the
// telephone number shown to users and the two mail hosts that deliver
// feedback, error reports and log files. They are settings of the build
// (CMake cache variables TESSIVO_SUPPORT_EMAIL, TESSIVO_ERROR_REPORT_EMAIL,
// TESSIVO_SUPPORT_PHONE, TESSIVO_MAIL_HOST and TESSIVO_MAIL_HOST_FALLBACK),
// empty unless the build gives them.
#pragma once

#include <string>

namespace vexa::gui {

struct SupportContact {
    std::string email;
    std::string phone;
    std::string mailHost;          // "name" or "name:port"
    std::string fallbackMailHost;  // tried when the first fails
    std::string errorReportEmail;  // receives error reports; the support address when the build names none
};

// The contact this program was built with, or the one a scripted test run
// put in its place.
SupportContact supportContact();

// Replaces the build's contact for the rest of the run (scripted test runs,
// which deliver to a mail server of their own).
void replaceSupportContact(SupportContact contact);

}  // namespace vexa::gui

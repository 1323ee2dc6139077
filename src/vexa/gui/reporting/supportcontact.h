// The maker's support contact: the address that receives feedback, the
// telephone number shown to users and the two mail hosts that deliver
// feedback. They are settings of the build (CMake cache variables
// TESSIVO_SUPPORT_EMAIL, TESSIVO_SUPPORT_PHONE, TESSIVO_MAIL_HOST and
// TESSIVO_MAIL_HOST_FALLBACK), empty unless the build gives them.
#pragma once

#include <string>

namespace vexa::gui {

struct SupportContact {
    std::string email;
    std::string phone;
    std::string mailHost;          // "name" or "name:port"
    std::string fallbackMailHost;  // tried when the first fails
};

// The contact this program was built with.
const SupportContact& supportContact();

}  // namespace vexa::gui

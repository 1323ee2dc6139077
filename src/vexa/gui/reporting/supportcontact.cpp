#include "vexa/gui/reporting/supportcontact.h"

// The build passes these to this file only; other builds of the file (tools)
// fall back to empty values.
#ifndef TESSIVO_SUPPORT_EMAIL
#define TESSIVO_SUPPORT_EMAIL ""
#endif
#ifndef TESSIVO_SUPPORT_PHONE
#define TESSIVO_SUPPORT_PHONE ""
#endif
#ifndef TESSIVO_MAIL_HOST
#define TESSIVO_MAIL_HOST ""
#endif
#ifndef TESSIVO_MAIL_HOST_FALLBACK
#define TESSIVO_MAIL_HOST_FALLBACK ""
#endif

namespace vexa::gui {

const SupportContact& supportContact() {
    static const SupportContact contact{TESSIVO_SUPPORT_EMAIL, TESSIVO_SUPPORT_PHONE, TESSIVO_MAIL_HOST,
                                        TESSIVO_MAIL_HOST_FALLBACK};
    return contact;
}

}  // namespace vexa::gui

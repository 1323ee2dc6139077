#include "vexa/gui/reporting/supportcontact.h"

#include <mutex>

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

#ifndef TESSIVO_ERROR_REPORT_EMAIL
#define TESSIVO_ERROR_REPORT_EMAIL ""
#endif

namespace vexa::gui {

namespace {

std::mutex g_mutex;

SupportContact& current() {
    static SupportContact contact = [] {
        SupportContact c{TESSIVO_SUPPORT_EMAIL, TESSIVO_SUPPORT_PHONE, TESSIVO_MAIL_HOST, TESSIVO_MAIL_HOST_FALLBACK,
                         TESSIVO_ERROR_REPORT_EMAIL};
        if (c.errorReportEmail.empty()) c.errorReportEmail = c.email;
        return c;
    }();
    return contact;
}

}  // namespace

SupportContact supportContact() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return current();
}

void replaceSupportContact(SupportContact contact) {
    std::lock_guard<std::mutex> lock(g_mutex);
    current() = std::move(contact);
}

}  // namespace vexa::gui

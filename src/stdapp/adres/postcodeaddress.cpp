// The archive's address is a setting of the build (TESSIVO_POSTALCODE_URL);
// only this file is rebuilt when it changes.
#include "stdapp/adres/postcodedownload.h"

#ifndef TESSIVO_POSTALCODE_URL
#define TESSIVO_POSTALCODE_URL ""
#endif

namespace stdapp::adres {

std::string postalCodeArchiveUrl() { return TESSIVO_POSTALCODE_URL; }

}  // namespace stdapp::adres

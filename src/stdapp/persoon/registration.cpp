/*
 * Ties the person card class to its package-qualified name in the application's registry when
 * registerArea is called.
 */
#include "stdapp/persoon/registration.h"

#include "stdapp/persoon/formviewpersoon.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::persoon {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewPersoon>(std::string(kPackage) + ".persoon.FormViewPersoon");
}

}  // namespace stdapp::persoon

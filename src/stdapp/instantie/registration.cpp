/*
 * Makes the organisations card known to the application's registry under a class name that begins
 * with the package name.
 */
#include "stdapp/instantie/registration.h"

#include "stdapp/instantie/formviewinstantie.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::instantie {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewInstantie>(std::string(kPackage) + ".instantie.FormViewInstantie");
}

}  // namespace stdapp::instantie

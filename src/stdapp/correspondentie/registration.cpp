/*
 * Registers the correspondence card class with the application registry, under a name made of
 * `kPackage` and the area's class path.
 */
#include "stdapp/correspondentie/registration.h"

#include "stdapp/correspondentie/formviewcorrespondentie.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::correspondentie {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewCorrespondentie>(std::string(kPackage) + ".correspondentie.FormViewCorrespondentie");
}

}  // namespace stdapp::correspondentie

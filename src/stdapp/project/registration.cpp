/*
 * Ties the three card classes to names made of kPackage, ".project." and the class name; changing
 * one here means changing the description files that use it.
 */
#include "stdapp/project/registration.h"

#include "stdapp/project/formviewproject.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::project {

void registerArea(vexa::app::AppRegistry& registry) {
    const std::string prefix = std::string(kPackage) + ".project.";
    registry.addCardClass<FormViewProject>(prefix + "FormViewProject");
    registry.addCardClass<FormViewUren>(prefix + "FormViewUren");
    registry.addCardClass<FormViewProjectKoppeling>(prefix + "FormViewProjectKoppeling");
}

}  // namespace stdapp::project

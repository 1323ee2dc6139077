/*
 * Registers the positions card under its package-qualified class name, so the registry can find it
 * by name.
 */
#include "stdapp/functie/registration.h"

#include "stdapp/functie/formviewfunctie.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::functie {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewFunctie>(std::string(kPackage) + ".functie.FormViewFunctie");
}

}  // namespace stdapp::functie

/*
 * Ties the area's two card classes to the string keys under which the application registry knows
 * them.
 */
#include "stdapp/kenmerk/registration.h"

#include "stdapp/kenmerk/formviewkenmerk.h"
#include "vexa/app/appregistry.h"

namespace stdapp::kenmerk {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewKenmerk>("stdapp.kenmerk.FormViewKenmerk");
    registry.addCardClass<FormViewKenmerk_Koppeling>("stdapp.kenmerk.FormViewKenmerk_Koppeling");
}

}  // namespace stdapp::kenmerk

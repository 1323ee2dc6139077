/*
 * Ties the name "stdapp.medewerker.FormViewMedewerker" to the employee card's class in the
 * application's registry.
 */
#include "stdapp/medewerker/registration.h"

#include "stdapp/medewerker/formviewmedewerker.h"
#include "vexa/app/appregistry.h"

namespace stdapp::medewerker {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewMedewerker>("stdapp.medewerker.FormViewMedewerker");
}

}  // namespace stdapp::medewerker

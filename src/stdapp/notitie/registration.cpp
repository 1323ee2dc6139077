/*
 * Builds the card's class name from kPackage and a fixed suffix; descriptions must use exactly
 * that name.
 */
#include "stdapp/notitie/registration.h"

#include "stdapp/notitie/formviewnotitie.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::notitie {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewNotitie>(std::string(kPackage) + ".notitie.FormViewNotitie");
}

}  // namespace stdapp::notitie

/*
 * Ties the card classes of the counters to the names the registry knows them by. The names are
 * plain strings, so renaming a class does not change its registered name.
 */
#include "stdapp/volgnummer/registration.h"

#include "stdapp/volgnummer/formviewvolgnummer.h"
#include "vexa/app/appregistry.h"

namespace stdapp::volgnummer {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewVolgnummer>("stdapp.volgnummer.FormViewVolgnummer");
    // These four add nothing to FormViewSingleCounter, which picks its message by table name.
    registry.addCardClass<FormViewVolgnummerAlgemeen>("stdapp.volgnummer.FormViewVolgnummerAlgemeen");
    registry.addCardClass<FormViewVolgnummerPersoon>("stdapp.volgnummer.FormViewVolgnummerPersoon");
    registry.addCardClass<FormViewVolgnummerInstantie>("stdapp.volgnummer.FormViewVolgnummerInstantie");
    registry.addCardClass<FormViewVolgnummerProject>("stdapp.volgnummer.FormViewVolgnummerProject");
}

}  // namespace stdapp::volgnummer

#include "stdapp/land/registration.h"

#include "stdapp/land/formviewland.h"
#include "stdapp/land/landenlijst.h"
#include "vexa/app/appregistry.h"

namespace stdapp::land {

// After the schema is in step (17, 18) and before the login, so that the
// company data and the first cards find the countries.
inline constexpr double kLandenlijstGate = 18.5;

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewLand>("stdapp.land.FormViewLand");
    registry.addGate({kLandenlijstGate, "country list", landenlijstGate});
}

}  // namespace stdapp::land

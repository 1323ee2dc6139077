/*
 * Registers the card class under a dotted name joined from the package constant and this area's
 * own part: "stdapp.sjabloon.FormViewSjabloon".
 */
#include "stdapp/sjabloon/registration.h"

#include "stdapp/sjabloon/formviewsjabloon.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::sjabloon {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewSjabloon>(std::string(kPackage) + ".sjabloon.FormViewSjabloon");
}

}  // namespace stdapp::sjabloon

/*
 * Registers the document card class with the application registry, under a name made of `kPackage`
 * and its class path.
 */
#include "stdapp/document/registration.h"

#include "stdapp/document/formviewdocument.h"
#include "stdapp/stdapp.h"
#include "vexa/app/appregistry.h"

namespace stdapp::document {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewDocument>(std::string(kPackage) + ".document.FormViewDocument");
}

}  // namespace stdapp::document

// The application registers with the framework as the program's main does,
// before any test of this suite builds one of its cards.
#include "stdapp/registration.h"
#include "vexa/app/appregistry.h"

namespace {

const bool registered = [] {
    static vexa::app::AppRegistry registry;
    stdapp::registerApplication(registry);
    return true;
}();

}  // namespace

// What the address area gives the framework: the Help menu's entry that
// downloads the postal code database, shown only while the database is
// missing. Called from stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::adres {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::adres

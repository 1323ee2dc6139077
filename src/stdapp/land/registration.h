// What the countries area gives the framework: the countries card and the
// start-up gate that gives a new database its country list.
// Called from stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::land {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::land

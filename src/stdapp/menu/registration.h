// What the menu area gives the framework: the cards of the main menu, the
// reference tables, the other functions and the forum, and the forum panel
// view.
// Called from stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::menu {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::menu

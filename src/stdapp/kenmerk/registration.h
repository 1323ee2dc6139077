// What the characteristics area gives the framework: the cards of
// characteristics and of their links.
// Called from stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::kenmerk {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::kenmerk

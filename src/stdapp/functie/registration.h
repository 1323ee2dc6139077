// The positions area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::functie {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::functie

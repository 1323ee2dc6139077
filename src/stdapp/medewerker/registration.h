#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::medewerker {

// The employee card.
void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::medewerker

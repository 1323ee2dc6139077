// The correspondence area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::correspondentie {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::correspondentie

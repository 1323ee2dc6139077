// The organisations area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::instantie {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::instantie

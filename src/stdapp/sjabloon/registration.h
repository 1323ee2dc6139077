// The templates area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::sjabloon {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::sjabloon

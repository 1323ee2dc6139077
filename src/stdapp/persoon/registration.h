// The persons area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::persoon {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::persoon

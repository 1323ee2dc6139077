// The documents area: its card class.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::document {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::document

// Registers the notes card under the name its description file uses.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::notitie {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::notitie

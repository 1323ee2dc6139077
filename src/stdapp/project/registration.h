// Registers the project, hours and participant cards under the names their
// description files use.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::project {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::project

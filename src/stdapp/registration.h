// The application's one place of registration with the framework: its card
// classes, its menu entries (the Window menu's tables among them), its
// start-up gates and its test data generator, each area through its own
// registerArea. The program entry calls it once before the start-up.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp {

void registerApplication(vexa::app::AppRegistry& registry);

}  // namespace stdapp

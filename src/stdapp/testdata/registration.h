// What the test data area gives the framework: the generator that the
// program's switch `-fill N` runs. Called from stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::testdata {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::testdata

// What the sequence-number area gives the framework: the cards of the named
// counters and of the four single-record counters. Called from
// stdapp::registerApplication.
#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::volgnummer {

void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::volgnummer

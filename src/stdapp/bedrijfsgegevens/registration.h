#pragma once

namespace vexa::app {
class AppRegistry;
}

namespace stdapp::bedrijfsgegevens {

// The company data: its start-up test, the main window's company data and
// "Edit company data", and the card that keeps a single-record table at
// its one record.
void registerArea(vexa::app::AppRegistry& registry);

}  // namespace stdapp::bedrijfsgegevens

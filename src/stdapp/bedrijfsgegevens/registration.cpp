#include "stdapp/bedrijfsgegevens/registration.h"

#include "stdapp/bedrijfsgegevens/companydatagate.h"
#include "stdapp/bedrijfsgegevens/formvieweenrecord.h"
#include "vexa/app/appregistry.h"

namespace stdapp::bedrijfsgegevens {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewEenRecord>("stdapp.bedrijfsgegevens.FormViewEenRecord");
    registry.addGate({25, "company data", companyDataGate});
    registry.addFrameServices([](vexa::gui::FrameServices& services, vexa::app::StartupState& state) {
        if (state.database) addCompanyDataServices(services, *state.database);
    });
}

}  // namespace stdapp::bedrijfsgegevens

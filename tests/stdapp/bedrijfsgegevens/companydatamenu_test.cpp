// The company data in the running program: the application registers the
// start-up test and the main window's company data, and "Edit company data"
// in the Extra menu follows its privilege and opens the dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/menu.h>

#include "stdapp/registration.h"
#include "support/mainwindow_fixture.h"
#include "vexa/app/appregistry.h"
#include "vexa/gui/shell/commandids.h"

namespace tessivo::test {
namespace {

// Runs the application's own registration and checks what it leads to: gate 25, the company values
// in the frame, and the menu command that opens the dialog. buildWith copies commands and
// privileges into FrameServices, lets each registered provider add to them, and then builds and
// shows the frame. The second frame is built after closeFrame has taken down the first.
class CompanyDataMenu : public MainWindowTest {
protected:
    // The main window with what the application's registration gives it.
    vexa::gui::Frame& buildWith(std::function<bool(const std::string&)> isAllowed) {
        vexa::app::AppRegistry registry;
        stdapp::registerApplication(registry);
        vexa::gui::FrameServices services;
        services.menuCommands = registry.commands();
        // The second argument is dropped, so the test's predicate decides by the privilege name
        // alone.
        services.isAllowed = [isAllowed](const std::string& privilege, const std::string&) {
            return isAllowed(privilege);
        };
        {
            vexa::app::StartupState state;
            // The providers take a StartupState, so the database moves into it for the loop and
            // must move back before the Frame constructor dereferences database_.
            state.database = std::move(database_);
            for (const auto& provide : registry.frameServices()) provide(services, state);
            database_ = std::move(state.database);
        }
        panelViews_.load_string("<panelviews/>");
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false, std::move(services));
        frame_->Show();
        wxTheApp->Yield(true);
        return *frame_;
    }
};

TEST_F(CompanyDataMenu, TheApplicationRegistersTheStartUpTestAfterTheLogin) {
    vexa::app::AppRegistry registry;
    stdapp::registerApplication(registry);
    const auto& gates = registry.gates();
    auto gate = std::find_if(gates.begin(), gates.end(), [](const vexa::app::Gate& g) { return g.number == 25; });
    ASSERT_NE(gate, gates.end());
    EXPECT_EQ(gate->name, "company data");
    EXPECT_FALSE(registry.frameServices().empty());
}

TEST_F(CompanyDataMenu, EditCompanyDataFollowsItsPrivilegeAndOpensTheDialog) {
    add(database_->getTableByName("Bedrijfsgegevens"), {{"naam", "Jansen BV"}, {"land", "Nederland"}});
    {
        vexa::gui::Frame& frame = buildWith([](const std::string& p) { return p != "MENU_CHANGENCOMPANYDATA"; });
        EXPECT_FALSE(frame.GetMenuBar()->IsEnabled(vexa::gui::ID_COMPANYDATA));
        // The refused privilege disables the menu item but not the data: the frame still has the
        // values.
        EXPECT_EQ(frame.getFormattedCompanyData().at("Bedrijfs gegevens_land"), "Nederland");
        closeFrame();
    }
    vexa::gui::Frame& frame = buildWith([](const std::string&) { return true; });
    ASSERT_TRUE(frame.GetMenuBar()->IsEnabled(vexa::gui::ID_COMPANYDATA));
    EXPECT_EQ(frame.getCompanyData().at("naam"), "Jansen BV");
    // Must exist before the event is processed, since the dialog is modal and waits for an answer.
    ModalAnswerer modal(wxID_OK);
    wxCommandEvent command(wxEVT_MENU, vexa::gui::ID_COMPANYDATA);
    frame.ProcessWindowEvent(command);
    EXPECT_EQ(modal.titles(), std::vector<std::string>{"Bedrijfs gegevens"});
}

}  // namespace
}  // namespace tessivo::test

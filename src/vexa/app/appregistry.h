// The one seam between the framework and an application built on it.
//
// The application fills one AppRegistry in one place (for this program
// stdapp::registerApplication in src/stdapp/registration.cpp, called by the
// program entry) and the framework asks it at its own places:
//   - card classes: registered in the class registry under their dotted
//     names, so that description files can name them ("formviewclass");
//   - panel view classes, named by "panelviews.xml" ("panelviewclass");
//   - menu commands: the entries the application adds to the main window's
//     menus (menu path, text with accelerator, privilege, command,
//     shown-predicate), each given an identifier of the application's block
//     (ID_APPLICATION_FIRST ...); the Window menu's table entries are such
//     commands that select a table's view;
//   - start-up gates: run by the start-up sequence at their numbers, among
//     the framework's gates;
//   - main-window services: what the application adds to the main window's
//     services when it is built (its company data, commands for the
//     framework's own menu entries such as "Edit company data");
//   - the test data generator that the switch `-fill N` runs.
// The framework itself names no application table, card or command: an
// empty registry gives a working program without any of them.
//
// Registration happens once, before the start-up sequence runs, on the
// thread that starts the program; afterwards the registry is only read.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vexa/app/startupsequence.h"
#include "vexa/core/classregistry.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/shell/panelview.h"
#include "vexa/gui/shell/commandids.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/menutable.h"

namespace vexa::persistence {
class Database;
}

namespace vexa::app {

// Progress: records done, total, a line for the user; false aborts.
using TestDataProgress = std::function<bool(int done, int total, const std::string& text)>;
using TestDataGenerator = std::function<void(persistence::Database&, int count, const TestDataProgress&)>;

class AppRegistry {
public:
    AppRegistry();

    // ---- card classes --------------------------------------------------------
    // Registers `Card` (a FormView with the card construction) under
    // `dottedName` in the class registry, where loadClass<FormView> finds
    // it. Registering the same class under the same name again (a second
    // registry in one process) is allowed; another class under a taken name
    // keeps the first one and is reported.
    template <class Card>
    void addCardClass(const std::string& dottedName) {
        if (registeredCardClasses().insert(dottedName).second)
            ClassRegistrar<gui::FormView, Card> registrar(dottedName.c_str());
        cardClasses_.push_back(dottedName);
    }
    // The dotted names registered through this registry, in order.
    const std::vector<std::string>& cardClasses() const { return cardClasses_; }

    // ---- panel view classes ----------------------------------------------------
    // Registers `Panel` (a PanelView with the panel view construction) under
    // `dottedName`, where "panelviews.xml" names it ("panelviewclass").
    // Registering the same name again keeps the first class, as for cards.
    template <class Panel>
    void addPanelViewClass(const std::string& dottedName) {
        if (registeredPanelViewClasses().insert(dottedName).second)
            ClassRegistrar<gui::PanelView, Panel> registrar(dottedName.c_str());
        panelViewClasses_.push_back(dottedName);
    }
    const std::vector<std::string>& panelViewClasses() const { return panelViewClasses_; }

    // ---- menu commands ---------------------------------------------------------
    // Adds an entry to the main window's menus and answers the identifier
    // it was given (the command's own `id` is ignored). Throws
    // std::runtime_error("out of id's !!") when the application's block is
    // used up, std::invalid_argument for an entry without menu, text or
    // command.
    int addCommand(gui::MenuCommand command);
    // A separator in `menu` after the entries added so far.
    void addSeparator(const std::string& menu);
    // A Window menu entry (`menu` is "Window" or a submenu path below it)
    // that selects the table view of `table`.
    int addWindowTable(const std::string& menu, const std::string& text, const std::string& table);
    const std::vector<gui::MenuCommand>& commands() const { return commands_; }

    // ---- start-up gates --------------------------------------------------------
    // The start-up sequence adds these at their numbers; a number that a
    // framework gate has is refused there (std::logic_error). A second gate
    // with the number of one registered here replaces it.
    void addGate(Gate gate);
    const std::vector<Gate>& gates() const { return gates_; }

    // ---- main-window services -----------------------------------------------
    // Called on the GUI thread just before the main window is built, after
    // the framework filled `services`, in registration order. A command
    // given for a framework entry's identifier (ID_COMPANYDATA) gives that
    // entry its command.
    using FrameServicesProvider = std::function<void(gui::FrameServices&, StartupState&)>;
    void addFrameServices(FrameServicesProvider provider);
    const std::vector<FrameServicesProvider>& frameServices() const { return frameServices_; }

    // ---- test data ---------------------------------------------------------------
    // The generator of `-fill N`; one per application (std::logic_error
    // for a second one).
    void setTestDataGenerator(TestDataGenerator generator);
    // Empty when the application registered none.
    const TestDataGenerator& testDataGenerator() const { return testDataGenerator_; }

private:
    // Names this process registered through any registry.
    static std::set<std::string>& registeredCardClasses();
    static std::set<std::string>& registeredPanelViewClasses();

    std::vector<std::string> cardClasses_;
    std::vector<std::string> panelViewClasses_;
    std::vector<gui::MenuCommand> commands_;
    gui::IdCounter ids_;
    std::vector<Gate> gates_;
    std::vector<FrameServicesProvider> frameServices_;
    TestDataGenerator testDataGenerator_;
};

}  // namespace vexa::app

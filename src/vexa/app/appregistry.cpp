/*
 * Collects what the application registers for its menus, start-up gates, main-window services and
 * test data. Commands and separators go into one list in the order of registration. Incomplete
 * entries throw at once, so a mistake shows at registration and not when a menu is used.
 */
#include "vexa/app/appregistry.h"

#include <algorithm>
#include <stdexcept>

#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/viewurl.h"

namespace vexa::app {

AppRegistry::AppRegistry() : ids_(gui::ID_APPLICATION_FIRST, gui::ID_APPLICATION_LIMIT) {}

// One set for the whole program, not one for each registry. It is made on first use, so it also
// works during static initialisation.
std::set<std::string>& AppRegistry::registeredCardClasses() {
    static std::set<std::string> names;
    return names;
}

std::set<std::string>& AppRegistry::registeredPanelViewClasses() {
    static std::set<std::string> names;
    return names;
}

int AppRegistry::addCommand(gui::MenuCommand command) {
    if (command.menu.empty() || command.text.empty() || !command.run)
        throw std::invalid_argument("a menu command needs a menu, a text and a command: '" + command.text + "'");
    // Replaces whatever id the caller filled in, and comes after the check so that a refused
    // command uses up no id.
    command.id = ids_.next();
    commands_.push_back(std::move(command));
    return commands_.back().id;
}

void AppRegistry::addSeparator(const std::string& menu) {
    if (menu.empty()) throw std::invalid_argument("a separator needs a menu");
    // Only the menu is filled in. It bypasses addCommand, which would refuse the empty text, and
    // takes no id.
    gui::MenuCommand separator;
    separator.menu = menu;
    commands_.push_back(std::move(separator));
}

int AppRegistry::addWindowTable(const std::string& menu, const std::string& text, const std::string& table) {
    // "Window" and "Window/Lists" pass, "Windows" does not.
    if (menu != "Window" && menu.rfind("Window/", 0) != 0)
        throw std::invalid_argument("a table entry belongs to the Window menu, not to '" + menu + "'");
    const std::string url = gui::tableViewUrl(table);
    return addCommand({menu, text, 0, "", [url](gui::Frame& frame) { frame.select(url); }, {}});
}

void AppRegistry::addGate(Gate gate) {
    // A gate with a known number replaces the earlier one in its place, so the order of the others
    // stays.
    auto same = std::find_if(gates_.begin(), gates_.end(), [&](const Gate& g) { return g.number == gate.number; });
    if (same != gates_.end()) *same = std::move(gate);
    else gates_.push_back(std::move(gate));
}

void AppRegistry::addFrameServices(FrameServicesProvider provider) {
    if (!provider) throw std::invalid_argument("main-window services need a provider");
    frameServices_.push_back(std::move(provider));
}

void AppRegistry::setTestDataGenerator(TestDataGenerator generator) {
    // A second generator is an error here, where a second gate replaces the first.
    if (testDataGenerator_) throw std::logic_error("the test data generator is registered twice");
    testDataGenerator_ = std::move(generator);
}

}  // namespace vexa::app

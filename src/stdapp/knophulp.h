// "Help on Buttons" of the persons and organisations cards: for each icon of
// the card's buttons, what the button does.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stdapp {

class FormViewStdapp;

using ButtonHelp = std::vector<std::pair<std::string, std::string>>;  // icon, English text

const ButtonHelp& personsButtonHelp();
const ButtonHelp& organisationsButtonHelp();

// Shows the help, refused while the card is being edited.
void openHelpDialog(FormViewStdapp& card, const ButtonHelp& help);

}  // namespace stdapp

// The start-up gates of the user management: creating it (12), ending this
// computer's old sessions (22), the login (23) and switching the privilege
// checks off for fewer than two users (24).
#pragma once

#include "vexa/app/startupsequence.h"

namespace vexa::app {

// Adds the gates at their numbers.
void addUserGates(StartupSequence& sequence);

}  // namespace vexa::app

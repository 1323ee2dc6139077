/*
 * Keeps the mode in one static object that all functions here share; ScopedNonInteractive copies
 * it whole before switching off, so its destructor restores the caller's own setting.
 */
#include "vexa/gui/dialogs/interactive.h"

#include <utility>

namespace vexa::gui {

InteractiveMode& interactiveMode() {
    static InteractiveMode mode;
    return mode;
}

bool isInteractive() { return interactiveMode().interactive; }

bool setInteractive(bool value) { return std::exchange(interactiveMode().interactive, value); }

ScopedNonInteractive::ScopedNonInteractive() : saved_(interactiveMode()) { interactiveMode().interactive = false; }

ScopedNonInteractive::~ScopedNonInteractive() { interactiveMode() = std::move(saved_); }

}  // namespace vexa::gui

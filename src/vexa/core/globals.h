// Program-wide values of the framework: what the program is, and the few
// switches that start-up and login set for the whole run.
#pragma once

#include <string>

namespace vexa {

// Major, minor and build number.
inline constexpr const char* kProgramVersion = TESSIVO_VERSION;
inline constexpr const char* kAppName = "Tessivo";
inline constexpr const char* kAppNameShort = "TVO";
inline constexpr const char* kInstallDir = "Tessivo Desk";
inline constexpr bool kIsBeta = false;

struct RunState {
    bool reverseDelete = false;       // work on deleted records instead of live ones
    bool guestMode = false;           // set by the guest login
    bool privilegesDisabled = false;  // set after login when fewer than two users exist
};

// The run's switches. Only the GUI thread changes them.
RunState& runState();

}  // namespace vexa

// The start-up gates that reach the database: connecting (with the server
// version check and the connection dialog), the domains and system tables,
// the default database version, schema synchronisation and the start-up
// time stamps.
#pragma once

#include <functional>
#include <string>

#include "vexa/app/startupsequence.h"

namespace vexa::app {

// What the database gates ask outside the program, replaceable for tests.
struct DatabaseGateHooks {
    // The server's version text for a host ("" for the local engine) and
    // the account password; throws when the server cannot be asked.
    std::function<std::string(const std::string& host, const std::string& password)> serverVersion;
    // Looks for a newer program when the database needs one; none until the
    // program can update itself.
    std::function<void(StartupState&)> onlineUpdateCheck;
};

// The hooks the program uses.
DatabaseGateHooks standardDatabaseGateHooks();

// Adds the gates at their numbers (7, 8, 9, 17 and 18).
void addDatabaseGates(StartupSequence& sequence, DatabaseGateHooks hooks = standardDatabaseGateHooks());

// The local time as the start-up time stamps are written:
// "%04d/%02d/%02d-%02d:%02d:%02d".
std::string startupTimeStamp();

}  // namespace vexa::app

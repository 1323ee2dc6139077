// The program entry: prepares logging, reads the command line, guards
// against a second running copy and runs the start-up sequence and the
// toolkit's event loop with what the application registered.
#pragma once

namespace vexa::app {

class AppRegistry;

// `application` must stay alive until the function returns.
int runProgram(int argc, char** argv, const AppRegistry& application);

}  // namespace vexa::app

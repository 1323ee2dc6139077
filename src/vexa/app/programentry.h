// The program entry: prepares logging, reads the command line, guards
// against a second running copy and runs the start-up sequence and the
// toolkit's event loop.
#pragma once

namespace vexa::app {

int runProgram(int argc, char** argv);

}  // namespace vexa::app

#include "vexa/app/programentry.h"

#include <wx/app.h>

namespace vexa::app {

int runProgram(int argc, char** argv) { return wxEntry(argc, argv); }

}  // namespace vexa::app

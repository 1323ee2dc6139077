// Program entry: see vexa/app/programentry.h.
#include "vexa/app/programentry.h"

int main(int argc, char** argv) { return vexa::app::runProgram(argc, argv); }

// Program entry: the application registers with the framework, then the
// framework runs (see vexa/app/programentry.h and vexa/app/appregistry.h).
#include "stdapp/registration.h"
#include "vexa/app/appregistry.h"
#include "vexa/app/programentry.h"

int main(int argc, char** argv) {
    vexa::app::AppRegistry application;
    stdapp::registerApplication(application);
    return vexa::app::runProgram(argc, argv, application);
}

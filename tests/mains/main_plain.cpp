// Test entry for suites that need no windows.
#include <gtest/gtest.h>

#include "stdapp/registration.h"
#include "support/testenv.h"
#include "vexa/app/appregistry.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessivo::test::prepareTestProcess();
    // The application registers its cards with the framework, as the
    // program's main does before anything is built.
    static vexa::app::AppRegistry application;
    stdapp::registerApplication(application);
    return RUN_ALL_TESTS();
}

// Test entry for suites that need no windows.
#include <gtest/gtest.h>

#include "support/testenv.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessivo::test::prepareTestProcess();
    return RUN_ALL_TESTS();
}

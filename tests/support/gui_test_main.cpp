// main for tests that need the application object (Qt runs offscreen under ctest).
#include <gtest/gtest.h>

#include <cstdlib>

#include "vcl/application.h"

int main(int argc, char** argv)
{
    // Tests never need a display, also when ctest only lists them.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ApplicationScope scope;
    return RUN_ALL_TESTS();
}

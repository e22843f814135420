// main for tests that need the application object (Qt runs offscreen under ctest).
#include "vcl/application.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests never need a display, also when ctest only lists them.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ApplicationScope scope;
    return RUN_ALL_TESTS();
}

// main for tests that need the application object (Qt runs offscreen under ctest).
#include <gtest/gtest.h>

#include "vcl/application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ApplicationScope scope;
    return RUN_ALL_TESTS();
}

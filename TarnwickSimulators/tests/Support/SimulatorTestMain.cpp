#include "PrivateRuntimeFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The service runs its coroutines on a core application's event loop; so do its tests.
int main(int argc, char** argv)
{
    const testsupport::PrivateRuntimeFolder runtime;
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

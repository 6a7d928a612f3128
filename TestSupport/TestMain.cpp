#include <QCoreApplication>
#include <gtest/gtest.h>

// Every test binary of the library runs with an event loop available, since
// coroutines, sockets and timers need one.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

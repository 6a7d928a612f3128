#include "TestRun.h"

#include <QCoreApplication>

// The library's test programs need no windows: a core application gives
// them their event loop.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return testsupport::runAllTests(argc, argv);
}

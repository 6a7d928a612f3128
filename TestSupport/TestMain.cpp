#include "PrivateRuntimeFolder.h"
#include "TestRun.h"

#include <QCoreApplication>

// The library's test programs need no windows: a core application gives
// them their event loop.
int main(int argc, char** argv)
{
    const testsupport::PrivateRuntimeFolder runtime;
    QCoreApplication application(argc, argv);
    return testsupport::runAllTests(argc, argv);
}

#include "TestRun.h"

#include <QApplication>

// The application's tests show windows (on the offscreen platform), which
// need a QApplication rather than the library's core application.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return testsupport::runAllTests(argc, argv);
}

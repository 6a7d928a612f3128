#include "PrivateRuntimeFolder.h"
#include "TestRun.h"

#include <QApplication>

// The updater's dialogs are widgets: the tests run under a widget application.
int main(int argc, char** argv)
{
    const testsupport::PrivateRuntimeFolder runtime;
    QApplication application(argc, argv);
    return testsupport::runAllTests(argc, argv);
}

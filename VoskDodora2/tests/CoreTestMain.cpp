#include "Support/PrivateCopiesInTemporaryFolders.h"
#include "PrivateRuntimeFolder.h"
#include "TestRun.h"

#include <QGuiApplication>

// The services' tests measure text and draw images, which need a GUI
// application, but never show a window: the offscreen platform serves them
// on any machine, with a display or without one.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const testsupport::PrivateRuntimeFolder runtime;
    QGuiApplication application(argc, argv);
    vosk::testing::allowPrivateCopiesInTemporaryFolders();
    return testsupport::runAllTests(argc, argv);
}

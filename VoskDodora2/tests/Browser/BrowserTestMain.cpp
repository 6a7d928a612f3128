#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Browser/WebEngineStartup.h"

#include "StreamTestCertificate.h"
#include "TestRun.h"

#include <QApplication>

#include <cstdio>

// The browser's tests start the real web engine, with its sandbox on, so
// they run as a regular user (scripts/run-as-regular-user takes root to
// "nobody"). Pages draw on the offscreen platform without a GPU.
int main(int argc, char** argv)
{
    if (const std::optional<QString> refusal = vosk::WebEngineAvailability::refusal()) {
        std::fprintf(stderr, "%s Run the tests through scripts/run-as-regular-user.\n", qPrintable(*refusal));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Names under .test lead the engine to this computer, as names a
    // server's owner bound to loopback would.
    const QByteArray testFlags("--disable-gpu --host-resolver-rules=\"MAP *.test 127.0.0.1\"");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? testFlags : flags + " " + testFlags);
    vosk::WebEngineStartup::prepare();
    QApplication application(argc, argv);
    // Before the engine starts, which reads its flags once.
    vosk::testing::StreamTestCertificate::trustInEngine();
    return testsupport::runAllTests(argc, argv);
}

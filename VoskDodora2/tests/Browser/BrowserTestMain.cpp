#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Bridges/EngineArguments.h"

#include "Core/WebProxy/EngineConnections.h"
#include "Core/WebProxy/WebConnectionProxy.h"

#include "BrowserTestNames.h"
#include "StreamTestCertificate.h"
#include "Support/PrivateCopiesInTemporaryFolders.h"
#include "TestRun.h"

#include <QApplication>

#include <cstdio>

// The browser's tests start the real web engine, with its sandbox on, so
// they run as a regular user (scripts/run-as-regular-user takes root to
// "nobody"). Pages draw on the offscreen platform without a GPU.
int main(int argc, char** argv)
{
    vosk::EngineArguments arguments(argc, argv);
    if (const std::optional<QString> refusal = vosk::WebEngineAvailability::refusal()) {
        std::fprintf(stderr, "%s Run the tests through scripts/run-as-regular-user.\n", qPrintable(*refusal));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    arguments.add(QStringLiteral("--disable-gpu"));
    vosk::WebEngineStartup::prepare();
    QApplication application(arguments.count(), arguments.values());
    // Before the engine starts, which reads its switches once.
    vosk::testing::StreamTestCertificate::trustInEngine(arguments);
    // The engine's proxy looks the names up: those under .test lead to this
    // computer, as names a server's owner bound to loopback would.
    vosk::EngineConnections::proxy().setAddressPolicy(vosk::testing::suiteConnectionPolicy());
    vosk::testing::allowPrivateCopiesInTemporaryFolders();
    return testsupport::runAllTests(arguments.count(), arguments.values());
}

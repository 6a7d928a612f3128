#include "Views/Bridges/WebEngineFirstProfile.h"

#include "Core/WebProxy/EngineConnections.h"
#include "Views/Bridges/SharedOpenGLContext.h"
#include "Views/Bridges/WebEngineSceneGraph.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace vosk::WebEngineFirstProfile {

namespace {

void registerSchemes()
{
    QWebEngineUrlScheme mcpApp(mcpAppScheme);
    mcpApp.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    mcpApp.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(mcpApp);
}

// The engine reads its switches from the environment once, as it starts:
// they are set for that moment only, so that no program the app starts
// later (an agent's command, a project's own browser) inherits them.
void startEngine()
{
    constexpr const char* variable = "QTWEBENGINE_CHROMIUM_FLAGS";
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray given = qgetenv(variable);
    // A page restored from the back-forward cache comes back without a
    // request, so nothing would judge it while the agent holds the page.
    const QByteArray switches = EngineConnections::engineSwitches() + " --disable-back-forward-cache";
    qputenv(variable, given.isEmpty() ? switches : given + ' ' + switches);
    QWebEngineProfile::defaultProfile();
    if (wasSet)
        qputenv(variable, given);
    else
        qunsetenv(variable);
}

} // namespace

void prepare()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static bool started = false;
    if (started)
        return;
    registerSchemes();
    SharedOpenGLContext::createBeforeFirstUse();
    WebEngineSceneGraph::chooseBeforeEngineStarts();
    startEngine();
    started = true;
}

} // namespace vosk::WebEngineFirstProfile

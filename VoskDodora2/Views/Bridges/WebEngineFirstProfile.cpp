#include "Views/Bridges/WebEngineFirstProfile.h"

#include "Core/WebProxy/EngineConnections.h"
#include "Views/Bridges/EngineArguments.h"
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

// The engine takes its switches from the program's arguments, once, as it
// starts; nothing of the process's environment changes, so no program the
// app starts meanwhile or later (an agent's command, a project's own
// browser) inherits them.
void startEngine()
{
    QStringList switches = EngineConnections::engineSwitches();
    // A page restored from the back-forward cache comes back without a
    // request, so nothing would judge it while the agent holds the page.
    switches.append(QStringLiteral("--disable-back-forward-cache"));
    EngineArguments::ofProgram().startEngine(switches, [] { QWebEngineProfile::defaultProfile(); });
}

} // namespace

void prepare()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static bool started = false;
    if (started)
        return;
    // Before anything of the engine: a program that cannot hand the engine
    // its switches ends here.
    EngineArguments::ofProgram();
    registerSchemes();
    SharedOpenGLContext::createBeforeFirstUse();
    WebEngineSceneGraph::chooseBeforeEngineStarts();
    startEngine();
    started = true;
}

} // namespace vosk::WebEngineFirstProfile

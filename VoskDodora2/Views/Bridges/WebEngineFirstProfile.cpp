#include "Views/Bridges/WebEngineFirstProfile.h"

#include "Views/Bridges/SharedOpenGLContext.h"

#include <QCoreApplication>
#include <QThread>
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

} // namespace

void prepare()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static bool schemesRegistered = false;
    if (!schemesRegistered) {
        registerSchemes();
        schemesRegistered = true;
    }
    SharedOpenGLContext::createBeforeFirstUse();
}

} // namespace vosk::WebEngineFirstProfile

#include "Screens/Browser/WebEngineStartup.h"

#include "Screens/ToolViews/MCPAppSchemeHandler.h"

#include <QCoreApplication>

namespace vosk::WebEngineStartup {

void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MCPAppSchemeHandler::registerScheme();
}

} // namespace vosk::WebEngineStartup

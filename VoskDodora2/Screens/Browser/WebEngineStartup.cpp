#include "Screens/Browser/WebEngineStartup.h"

#include "Screens/ToolViews/MCPAppSchemeHandler.h"
#include "Views/Bridges/SharedOpenGLContext.h"

#include <QCoreApplication>

namespace vosk::WebEngineStartup {

void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SharedOpenGLContext::reserve();
    MCPAppSchemeHandler::registerScheme();
}

} // namespace vosk::WebEngineStartup

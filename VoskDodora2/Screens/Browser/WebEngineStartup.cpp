/*
 * Switches on context sharing, which Qt requires before the application object exists, then
 * reserves the context.
 */
#include "Screens/Browser/WebEngineStartup.h"

#include "Views/Bridges/SharedOpenGLContext.h"

#include <QCoreApplication>

namespace vosk::WebEngineStartup {

void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SharedOpenGLContext::reserve();
}

} // namespace vosk::WebEngineStartup

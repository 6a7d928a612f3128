#include "Screens/Browser/WebEngineStartup.h"

#include <QCoreApplication>

namespace vosk::WebEngineStartup {

void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace vosk::WebEngineStartup

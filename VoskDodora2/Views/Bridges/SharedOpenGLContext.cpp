#include "Views/Bridges/SharedOpenGLContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>

// Qt's own setter of the context that QOpenGLContext::globalShareContext()
// returns, exported by QtGui and declared only in its private headers.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace vosk::SharedOpenGLContext {

void reserve()
{
    // The application object and the engine create the shared context as the
    // application object is made, unless one is set already; this one stays
    // uncreated until its first use, and lives as long as the process.
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext);
}

void createBeforeFirstUse()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || shared->isValid())
        return;
    // Made before the application object, it has no screen yet.
    shared->setScreen(QGuiApplication::primaryScreen());
    shared->create();
}

} // namespace vosk::SharedOpenGLContext

/*
 * Keeps a listeners object on a thread of its own and reaches it through blocking queued calls, so
 * each caller waits until the step is done there. Starting creates the object, moves it over and
 * has it listen; destruction deletes it and joins the thread. None of this may be called on the
 * server's own thread, where a blocking call would wait for itself.
 */
#include "Core/LocalRuns/LocalFileServer.h"

#include "Core/LocalRuns/LocalFileListeners.h"
#include "Foundation/Paths.h"

#include <QMetaObject>

namespace vosk {

LocalFileServer::ServerError::ServerError(const QString& reason)
    : std::runtime_error((QStringLiteral("The app's web server did not start: ") + reason).toStdString())
{
}

QCoro::Task<std::unique_ptr<LocalFileServer>> LocalFileServer::start(QString root)
{
    std::unique_ptr<LocalFileServer> server(new LocalFileServer);
    server->m_thread.setObjectName(QStringLiteral("LocalFileServer"));
    server->m_listeners = new LocalFileListeners(duzudevi::Paths::standardized(root));
    server->m_listeners->moveToThread(&server->m_thread);
    server->m_thread.start();
    std::variant<quint16, QString> listened;
    LocalFileListeners* listeners = server->m_listeners;
    QMetaObject::invokeMethod(listeners, [listeners, &listened] { listened = listeners->listen(); },
                              Qt::BlockingQueuedConnection);
    // Throwing destroys server, whose destructor deletes the listeners and ends the thread.
    if (const QString* reason = std::get_if<QString>(&listened))
        throw ServerError(*reason);
    server->m_port = std::get<quint16>(listened);
    co_return server;
}

LocalFileServer::~LocalFileServer()
{
    if (m_listeners) {
        LocalFileListeners* listeners = m_listeners;
        // Must come before quit(): without a running event loop this call would never return.
        QMetaObject::invokeMethod(listeners, [listeners] { delete listeners; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

void LocalFileServer::stop()
{
    LocalFileListeners* listeners = m_listeners;
    QMetaObject::invokeMethod(listeners, [listeners] { listeners->stopListening(); }, Qt::BlockingQueuedConnection);
}

} // namespace vosk

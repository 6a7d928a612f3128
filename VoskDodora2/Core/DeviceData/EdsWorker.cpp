#include "Core/DeviceData/EdsWorker.h"

#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsUnavailable.h"

#include <QMetaObject>

namespace vosk {

EdsWorker& EdsWorker::shared()
{
    static EdsWorker worker;
    return worker;
}

EdsWorker::EdsWorker()
{
    m_thread.setObjectName(QStringLiteral("Evolution Data Server"));
    // Qt runs a GLib main context of its own on the thread, which the
    // clients' D-Bus replies and signals are dispatched on.
    m_thread.start();
    m_threadContext = new QObject;
    m_threadContext->moveToThread(&m_thread);
}

EdsWorker::~EdsWorker()
{
    // At the end of the process the thread may no longer take jobs: it
    // stops first, and what it owned goes after it.
    m_thread.quit();
    m_thread.wait();
    g_clear_object(&m_registry);
    delete m_threadContext;
}

void EdsWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_threadContext, std::move(job), Qt::QueuedConnection);
}

ESourceRegistry* EdsWorker::registry()
{
    Q_ASSERT(QThread::currentThread() == &m_thread);
    if (m_registry)
        return m_registry;
    GError* error = nullptr;
    m_registry = e_source_registry_new_sync(nullptr, &error);
    if (!m_registry) {
        const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("no answer");
        g_clear_error(&error);
        throw EdsUnavailable(reason);
    }
    return m_registry;
}

} // namespace vosk

/*
 * Stands in for a stream client and builds the real one late. Queries and stops are answered from
 * the absence of m_client, while starting a stream or asking for the unavailable reason goes
 * through made(), which calls the maker. From then on calls are forwarded, and the real client's
 * signals are relayed as this object's own.
 */
#include "Screens/Simulators/DeferredStreamClient.h"

#include <QThread>

namespace vosk {

DeferredStreamClient::DeferredStreamClient(Maker maker, QObject* parent)
    : SimulatorStreamClient(parent)
    , m_maker(std::move(maker))
{
}

DeferredStreamClient::~DeferredStreamClient() = default;

SimulatorStreamClient& DeferredStreamClient::made() const
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_client)
        return *m_client;
    m_client = m_maker();
    auto* self = const_cast<DeferredStreamClient*>(this);
    // Signals are tied to signals before the client is used, so listeners of this object hear its
    // first change too.
    connect(m_client.get(), &SimulatorStreamClient::streamActiveChanged, self, &SimulatorStreamClient::streamActiveChanged);
    connect(m_client.get(), &SimulatorStreamClient::videoSizeChanged, self, &SimulatorStreamClient::videoSizeChanged);
    connect(m_client.get(), &SimulatorStreamClient::statusChanged, self, &SimulatorStreamClient::statusChanged);
    // Empty if no mode was set earlier, which leaves the real client its own default.
    if (m_fillMode)
        m_client->setVideoFillMode(*m_fillMode);
    return *m_client;
}

bool DeferredStreamClient::isStreamActive() const
{
    return m_client && m_client->isStreamActive();
}

QSizeF DeferredStreamClient::videoSize() const
{
    return m_client ? m_client->videoSize() : QSizeF();
}

QString DeferredStreamClient::status() const
{
    return m_client ? m_client->status() : QString();
}

std::optional<QString> DeferredStreamClient::unavailableReason() const
{
    return made().unavailableReason();
}

void DeferredStreamClient::startStream(const QString& url, const QString& token)
{
    made().startStream(url, token);
}

void DeferredStreamClient::stopStream()
{
    if (m_client)
        m_client->stopStream();
}

void DeferredStreamClient::setVideoFillMode(const QString& mode)
{
    // After the client exists m_fillMode is no longer updated, since made() reads it just once.
    if (m_client)
        m_client->setVideoFillMode(mode);
    else
        m_fillMode = mode;
}

std::optional<QImage> DeferredStreamClient::captureSnapshot()
{
    return m_client ? m_client->captureSnapshot() : std::nullopt;
}

QCoro::Task<RemoteCommandResult> DeferredStreamClient::runRemoteCommand(QStringList arguments,
                                                                        std::chrono::milliseconds timeLimit)
{
    // This body is a coroutine, so the throw reaches the caller when it awaits the task.
    if (!m_client)
        throw RemoteCommandError::disconnected();
    RemoteCommandResult result = co_await m_client->runRemoteCommand(std::move(arguments), timeLimit);
    co_return result;
}

} // namespace vosk

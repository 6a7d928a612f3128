/*
 * Queues analytics events in memory and posts them in batches, one batch at a time. Each call that
 * records something ends in enqueue, which stamps the event and asks for sendSoon; that either
 * waits on the timer or goes to sendNow, which launches send, and batchEnded then clears the queue
 * and decides what follows. The queue and the two person ids are guarded by m_mutex, while the
 * timer and the sending flags belong to the client's own thread and are reached through m_handle.
 */
#include "Core/Analytics/HttpAnalyticsClient.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpClient.h"
#include "Foundation/TaskLauncher.h"
#include "Settings/UserDefaults.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QUuid>

#include <utility>

namespace vosk {

namespace {

const QString libraryName = QStringLiteral("tarnwick-desktop");
constexpr std::chrono::seconds sendTimeout{30};
// The service answers a batch with a line of status.
constexpr qint64 answerBytes = 64 * 1024;

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The id kept under the key, made and kept when there is none yet.
QString storedID(const QString& key)
{
    const std::shared_ptr<duzudevi::UserDefaults> settings = duzudevi::UserDefaults::shared();
    // An empty stored id counts as none and is replaced.
    if (const std::optional<QString> stored = settings->string(key); stored && !stored->isEmpty())
        return *stored;
    const QString made = newID();
    settings->setValue(key, made);
    return made;
}

// A busy service, a failing one or none at all may take the batch later.
bool isWorthRetrying(int status)
{
    // A 503 or 429 keeps the batch. A 200 and a 400 both give false, so accepted and refused
    // batches alike leave the queue.
    return status == 429 || status >= 500;
}

void logFailure(const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::LogFields all = fields;
    all.insert(QStringLiteral("action"), QStringLiteral("analytics_send"));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, all);
}

} // namespace

// The last owner may let go on any thread, but a QObject with a timer has to be destroyed on its
// own; from elsewhere the deletion is left to that thread's event loop.
std::shared_ptr<HttpAnalyticsClient> HttpAnalyticsClient::make(AnalyticsConfiguration configuration, AnalyticsSendLimits limits)
{
    return {new HttpAnalyticsClient(std::move(configuration), limits), [](HttpAnalyticsClient* client) {
                if (client->thread() == QThread::currentThread())
                    delete client;
                else
                    client->deleteLater();
            }};
}

HttpAnalyticsClient::HttpAnalyticsClient(AnalyticsConfiguration configuration, AnalyticsSendLimits limits, QObject* parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_limits(limits)
    , m_deviceID(storedID(deviceIDKey))
    , m_http(std::make_unique<duzudevi::HttpClient>())
    , m_anonymousID(storedID(anonymousIDKey))
{
    m_http->refuseCookies();
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &HttpAnalyticsClient::sendNow);
}

HttpAnalyticsClient::~HttpAnalyticsClient()
{
    m_handle.release();
}

void HttpAnalyticsClient::capture(const QString& event, const QVariantMap& properties)
{
    enqueue(event, QJsonObject::fromVariantMap(properties));
}

// The new id is set before the event is queued, so the event itself already counts for the person,
// while $anon_distinct_id names the anonymous id used until then. The lock ends first because
// enqueue takes it again.
void HttpAnalyticsClient::identify(const QString& distinctID, const QVariantMap& personProperties)
{
    QString anonymousID;
    {
        std::scoped_lock lock(m_mutex);
        m_identifiedID = distinctID;
        anonymousID = m_anonymousID;
    }
    enqueue(QStringLiteral("$identify"), {{QStringLiteral("$anon_distinct_id"), anonymousID},
                                          {QStringLiteral("$set"), QJsonObject::fromVariantMap(personProperties)}});
}

void HttpAnalyticsClient::setPersonProperties(const QVariantMap& personProperties)
{
    enqueue(QStringLiteral("$set"), {{QStringLiteral("$set"), QJsonObject::fromVariantMap(personProperties)}});
}

// Events already queued keep the person they were captured for; only later ones use the fresh
// anonymous id. The device id stays.
void HttpAnalyticsClient::reset()
{
    const QString anonymousID = newID();
    duzudevi::UserDefaults::shared()->setValue(anonymousIDKey, anonymousID);
    std::scoped_lock lock(m_mutex);
    m_identifiedID.clear();
    m_anonymousID = anonymousID;
}

void HttpAnalyticsClient::flush()
{
    m_handle.invoke([](HttpAnalyticsClient& client) { client.sendNow(); });
}

QString HttpAnalyticsClient::deviceID() const
{
    return m_deviceID;
}

QString HttpAnalyticsClient::distinctID() const
{
    std::scoped_lock lock(m_mutex);
    return m_identifiedID.isEmpty() ? m_anonymousID : m_identifiedID;
}

qsizetype HttpAnalyticsClient::queuedCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_queue.size();
}

void HttpAnalyticsClient::enqueue(const QString& event, QJsonObject properties)
{
    properties.insert(QStringLiteral("$device_id"), m_deviceID);
    properties.insert(QStringLiteral("$lib"), libraryName);
    {
        std::scoped_lock lock(m_mutex);
        // Person and time are fixed at capture, not at sending, so a late batch still tells who
        // and when.
        const QString distinctID = m_identifiedID.isEmpty() ? m_anonymousID : m_identifiedID;
        m_queue.append({{QStringLiteral("event"), event},
                        {QStringLiteral("distinct_id"), distinctID},
                        {QStringLiteral("uuid"), newID()},
                        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                        {QStringLiteral("properties"), properties}});
        // When full, the oldest event makes room for the new one. One event is added per call, so
        // removing one is enough.
        if (m_queue.size() > m_limits.queuedEvents)
            m_queue.removeFirst();
    }
    m_handle.invoke([](HttpAnalyticsClient& client) { client.sendSoon(); });
}

void HttpAnalyticsClient::sendSoon()
{
    // A running timer is not restarted, so a steady stream of events cannot keep putting the send
    // off. During a send no timer is needed, as batchEnded looks at the queue again.
    if (queuedCount() >= m_limits.eventsPerSend)
        sendNow();
    else if (!m_sendTimer.isActive() && !m_isSending)
        m_sendTimer.start(m_limits.sendDelay);
}

void HttpAnalyticsClient::sendNow()
{
    Q_ASSERT(thread() == QThread::currentThread());
    // A request made during a send is only noted; batchEnded acts on it.
    if (m_isSending) {
        m_sendsAgain = true;
        return;
    }
    QJsonArray batch;
    QSet<QString> eventIDs;
    {
        std::scoped_lock lock(m_mutex);
        // Events are copied and stay queued until the service has answered, so a failed send loses
        // nothing by itself.
        for (qsizetype index = 0; index < m_queue.size() && index < m_limits.eventsPerBatch; ++index) {
            batch.append(m_queue.at(index));
            eventIDs.insert(m_queue.at(index).value(QStringLiteral("uuid")).toString());
        }
    }
    if (batch.isEmpty())
        return;
    m_sendTimer.stop();
    m_isSending = true;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("api_key"), m_configuration.projectKey.trimmed()},
                                                      {QStringLiteral("batch"), batch}})
                                .toJson(QJsonDocument::Compact);
    duzudevi::launchTask(this, QStringLiteral("analytics_send"),
                         [self = QPointer(this), body, eventIDs] { return send(self, body, eventIDs); });
}

// Needs a complete configuration, since batchURL is dereferenced unchecked.
QCoro::Task<> HttpAnalyticsClient::send(QPointer<HttpAnalyticsClient> self, QByteArray body, QSet<QString> eventIDs)
{
    duzudevi::HttpRequest request;
    request.url = *self->m_configuration.batchURL();
    request.method = QByteArrayLiteral("POST");
    request.setHeader("Content-Type", "application/json");
    request.body = std::move(body);
    request.idleTimeout = sendTimeout;
    request.totalTimeout = sendTimeout;
    request.maximumBodyBytes = answerBytes;
    request.usesCookies = false;
    // Stays true when the send throws, so a batch that got no answer is kept.
    bool keepForLater = true;
    try {
        const duzudevi::HttpResponse response = co_await self->m_http->send(std::move(request));
        keepForLater = isWorthRetrying(response.status);
        if (!response.isSuccess())
            logFailure(QStringLiteral("The analytics service did not take a batch"),
                       {{QStringLiteral("status"), response.status}, {QStringLiteral("kept"), keepForLater}});
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("A batch of analytics events could not be sent"),
                   {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
    if (self)
        self->batchEnded(eventIDs, keepForLater);
}

void HttpAnalyticsClient::batchEnded(const QSet<QString>& sentIDs, bool keepForLater)
{
    m_isSending = false;
    const bool sendsAgain = std::exchange(m_sendsAgain, false);
    bool moreWaiting = false;
    {
        std::scoped_lock lock(m_mutex);
        // By id: meanwhile the queue may have let its oldest events go.
        if (!keepForLater)
            m_queue.removeIf([&](const QJsonObject& event) {
                return sentIDs.contains(event.value(QStringLiteral("uuid")).toString());
            });
        moreWaiting = !m_queue.isEmpty();
    }
    if (!moreWaiting)
        return;
    // After a batch has left the queue the next follows at once: with 250 events and batches of
    // 100, three sends run back to back. A kept batch waits for the timer, unless another send was
    // asked for meanwhile.
    if (sendsAgain || !keepForLater)
        sendNow();
    else if (!m_sendTimer.isActive())
        m_sendTimer.start(m_limits.sendDelay);
}

} // namespace vosk

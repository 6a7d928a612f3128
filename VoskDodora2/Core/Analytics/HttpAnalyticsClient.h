#pragma once

#include "Core/Analytics/AnalyticsClient.h"
#include "Core/Analytics/AnalyticsConfiguration.h"

#include "Foundation/CrossThreadHandle.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <memory>
#include <mutex>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// How much the analytics client gathers before it sends, and keeps while
// it cannot.
struct AnalyticsSendLimits {
    // A send starts once this many events wait...
    int eventsPerSend = 20;
    // ...or this long after the first of them arrived.
    std::chrono::milliseconds sendDelay{30'000};
    int eventsPerBatch = 100;
    // The oldest events go once more than this many wait (offline for long).
    int queuedEvents = 1000;
};

// The analytics service's client over HTTP. Events wait in a bounded queue
// and go out in batches, one batch at a time, to the service's batch
// endpoint with the project key in the body; a batch that finds no server,
// or a busy or failing one, goes out again at the next send, while one the
// service refuses is dropped. Every call may come from any thread; the
// sending itself runs on the thread that made the client. The installation
// keeps its device id and its anonymous id in the user defaults.
class HttpAnalyticsClient : public QObject, public AnalyticsClient {
    Q_OBJECT

public:
    // User-defaults keys of the installation's ids.
    static inline const QString deviceIDKey = QStringLiteral("tarnwick.analytics.deviceID");
    static inline const QString anonymousIDKey = QStringLiteral("tarnwick.analytics.anonymousID");

    // The client as analytics holds it: it ends on its own thread, wherever
    // the last holder lets it go.
    static std::shared_ptr<HttpAnalyticsClient> make(AnalyticsConfiguration configuration, AnalyticsSendLimits limits = {});

    HttpAnalyticsClient(AnalyticsConfiguration configuration, AnalyticsSendLimits limits, QObject* parent = nullptr);
    ~HttpAnalyticsClient() override;

    void capture(const QString& event, const QVariantMap& properties) override;
    void identify(const QString& distinctID, const QVariantMap& personProperties) override;
    void setPersonProperties(const QVariantMap& personProperties) override;
    void reset() override;
    void flush() override;
    QString deviceID() const override;
    QString distinctID() const override;

    // Events not yet accepted by the service.
    qsizetype queuedCount() const;

private:
    void enqueue(const QString& event, QJsonObject properties);
    // On the client's thread.
    void sendSoon();
    void sendNow();
    void batchEnded(const QSet<QString>& sentIDs, bool keepForLater);
    static QCoro::Task<> send(QPointer<HttpAnalyticsClient> self, QByteArray body, QSet<QString> eventIDs);

    const AnalyticsConfiguration m_configuration;
    const AnalyticsSendLimits m_limits;
    const QString m_deviceID;
    duzudevi::CrossThreadHandle<HttpAnalyticsClient> m_handle{this};
    std::unique_ptr<duzudevi::HttpClient> m_http;
    QTimer m_sendTimer;
    bool m_isSending = false;
    // A flush asked for while a batch was on its way: the next goes right after it.
    bool m_sendsAgain = false;

    mutable std::mutex m_mutex;
    QList<QJsonObject> m_queue;
    QString m_anonymousID;
    QString m_identifiedID;
};

} // namespace vosk

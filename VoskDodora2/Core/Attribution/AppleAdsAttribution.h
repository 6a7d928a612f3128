#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Attribution/AttributionTokenSource.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Logging/VidivLogger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace vosk {

// Tells the backend once per installation which ad campaign brought the
// person here: the attribution service's token and the analytics distinct
// id go to "apple-ads/attribution". Up to four attempts, 10, 120 and 600
// seconds apart; every outcome is counted and logged. Main thread.
class AppleAdsAttribution : public QObject {
    Q_OBJECT

public:
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    static inline const QString sentKey = QStringLiteral("ai.vosk.appleAds.attributionSent");
    static inline const QString path = QStringLiteral("apple-ads/attribution");

    struct Services {
        std::shared_ptr<AttributionTokenSource> tokens;
        // Waits that keep counting while the computer sleeps.
        Sleep sleep;
        // Measures each attempt's latency.
        duzudevi::BootClock::Source clock;

        // This computer's token source, the boot clock's sleeps.
        static Services app();
    };

    static AppleAdsAttribution& shared();
    explicit AppleAdsAttribution(Services services, QObject* parent = nullptr);

    // Starts a run unless the backend has the token already or a run is going on.
    void start();
    // Ends a run under way: no further attempt follows.
    void cancel();
    bool isRunning() const { return m_isRunning; }

private:
    enum class AttemptEnd { endsTheRun, failed };

    static QCoro::Task<> run(QPointer<AppleAdsAttribution> self, duzudevi::CancellationToken cancellation);
    static QCoro::Task<AttemptEnd> attempt(QPointer<AppleAdsAttribution> self, int number);
    void report(AnalyticsEvent event, const QVariantMap& properties, duzudevi::VidivLogLevel level,
                const QString& message) const;
    void reportFailure(const QString& stage, int number, std::chrono::nanoseconds startedAt,
                       const std::exception& error) const;
    qint64 millisecondsSince(std::chrono::nanoseconds startedAt) const;

    Services m_services;
    bool m_isRunning = false;
    duzudevi::CancellationToken m_cancellation;
};

} // namespace vosk

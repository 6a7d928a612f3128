/*
 * Asks for notification permission once the current event loop turn is over, and records the
 * question and its answer in analytics. A center whose authorization is already settled ends it
 * before anything is captured.
 */
#include "Core/Notifications/NotificationPermission.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EventLoopResumption.h"
#include "Foundation/UserFacingError.h"
#include "Core/Notifications/NotificationCenter.h"

#include <QElapsedTimer>

namespace vosk {

namespace {

void logFailure(const QString& description)
{
    // The description is cut to 200 characters to bound the size of the log entry.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Notification permission request failed"),
                                   {{QStringLiteral("action"), QStringLiteral("requestNotificationPermission")},
                                    {QStringLiteral("error"), description.left(200)}});
}

} // namespace

QCoro::Task<> requestNotificationPermission()
{
    // Lets the work that started the question finish first.
    co_await duzudevi::laterEventLoopTurn();
    // Held in a local so that the center outlives the wait for the answer, even if another is
    // installed during it.
    const std::shared_ptr<NotificationCenter> center = NotificationCenter::shared();
    if (center->authorization() != NotificationCenter::Authorization::notDetermined)
        co_return;

    ProductAnalyticsManager::capture(AnalyticsEvent::notificationPermissionRequested);
    QElapsedTimer latency;
    latency.start();
    bool granted = false;
    try {
        granted = co_await center->requestAuthorization();
    } catch (const std::exception& error) {
        logFailure(duzudevi::UserFacingError::descriptionOf(error));
        // A failed question leaves a request event without an answer event, so the two counts can
        // differ.
        co_return;
    }
    // Captured for a refusal as well as a grant; the latency includes the time the person took.
    ProductAnalyticsManager::capture(AnalyticsEvent::notificationPermissionAnswered,
                                     {{QStringLiteral("granted"), granted},
                                      {QStringLiteral("latency_ms"), latency.elapsed()}});
}

} // namespace vosk

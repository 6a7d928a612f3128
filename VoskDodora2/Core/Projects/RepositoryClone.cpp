#include "Core/Projects/RepositoryClone.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Foundation/BootClock.h"
#include "Git/GitManagerCreation.h"
#include "Core/Projects/AnalyticsErrorDetail.h"
#include "Core/Projects/GitFailureTexts.h"

#include <chrono>
#include <exception>

namespace vosk::ProjectIntake {

namespace {

qint64 millisecondsSince(std::chrono::nanoseconds start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duzudevi::BootClock::now() - start).count();
}

void reportFailure(QVariantMap properties, qint64 latency, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        properties.insert(QStringLiteral("latency_ms"), latency);
        properties.insert(QStringLiteral("reason"), gitFailureReason(error));
        properties.insert(QStringLiteral("error"), analyticsErrorDetail(error));
        ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneFailed, properties);
    } catch (...) {
        // Only std::exception-derived errors come out of the git layer.
    }
}

} // namespace

QVariantMap cloneProperties(const RemoteRepository& remote, bool intoProject, bool requestedByAgent)
{
    return {
        {QStringLiteral("host"), remote.url.host(QUrl::FullyEncoded).toLower()},
        {QStringLiteral("into_project"), intoProject},
        {QStringLiteral("requested_by"), requestedByAgent ? QStringLiteral("agent") : QStringLiteral("user")},
    };
}

QCoro::Task<void> performClone(RemoteRepository remote, QString destination, bool intoProject, bool requestedByAgent,
    duzudevi::CancellationToken cancellation)
{
    QVariantMap properties = cloneProperties(remote, intoProject, requestedByAgent);
    ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneStarted, properties);
    const std::chrono::nanoseconds start = duzudevi::BootClock::now();

    std::exception_ptr failure;
    try {
        QCoro::Task<void> cloned = duzudevi::GitManager::clone(
            remote.url.toString(QUrl::FullyEncoded), destination, duzudevi::GitRemoteLimits{{}, cancellation});
        co_await std::move(cloned);
    } catch (...) {
        failure = std::current_exception();
    }
    const qint64 latency = millisecondsSince(start);
    if (failure) {
        reportFailure(properties, latency, failure);
        std::rethrow_exception(failure);
    }
    properties.insert(QStringLiteral("latency_ms"), latency);
    ProductAnalyticsManager::capture(AnalyticsEvent::repositoryCloneSucceeded, properties);
}

} // namespace vosk::ProjectIntake

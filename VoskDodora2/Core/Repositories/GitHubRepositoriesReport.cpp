/*
 * Turns the outcome of a repository load into one analytics event. A completed load is reduced to
 * counts and a latency. A failed one gets a "reason" from the dynamic type of its exception, with
 * further detail where the type offers it, and then the same page count and latency keys.
 */
#include "Core/Repositories/GitHubRepositoriesReport.h"

#include "Core/Analytics/AnalyticsProperties.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitHubBrowserError.h"

#include "Foundation/HttpError.h"

#include <algorithm>

namespace vosk::GitHubRepositoriesReport {

namespace {

using APIErrorKind = GitHubAPI::APIError::Kind;

QVariantMap apiFailureProperties(const GitHubAPI::APIError& error)
{
    // There is no default case, so a compiler can warn when a new kind is not handled; the return
    // after the switch covers values outside the enumerators.
    switch (error.kind()) {
    case APIErrorKind::rateLimited:
        return {{QStringLiteral("reason"), QStringLiteral("rate_limited")}};
    case APIErrorKind::unexpectedStatus:
        // A 502 gives "http_error" with status 502; an error without a status would send 0.
        return {{QStringLiteral("reason"), QStringLiteral("http_error")},
                {QStringLiteral("status"), error.status().value_or(0)}};
    case APIErrorKind::signedOut:
        return {{QStringLiteral("reason"), QStringLiteral("signed_out")}};
    case APIErrorKind::signInRejected:
        return {{QStringLiteral("reason"), QStringLiteral("sign_in_rejected")}};
    case APIErrorKind::unreadableResponse:
        return {{QStringLiteral("reason"), QStringLiteral("unreadable_response")}};
    }
    return {{QStringLiteral("reason"), QStringLiteral("other")}};
}

// The failure's "reason" and what goes with it.
QVariantMap failureProperties(const std::exception& error)
{
    // The exception must arrive by reference to the object that was thrown, since a sliced copy
    // would fail both casts and count as "other". APIError comes first because its kind gives the
    // more exact reason.
    if (const auto* apiError = dynamic_cast<const GitHubAPI::APIError*>(&error))
        return apiFailureProperties(*apiError);
    const bool isNetwork = dynamic_cast<const duzudevi::HttpError*>(&error) != nullptr;
    return {{QStringLiteral("reason"), isNetwork ? QStringLiteral("network") : QStringLiteral("other")},
            {QStringLiteral("error"), analyticsErrorDetail(error)}};
}

} // namespace

void reportLoaded(const std::vector<GitHubRepository>& repositories, const std::vector<GitHubOwnerSummary>& owners,
                  int pageCount, std::chrono::steady_clock::time_point startedAt)
{
    const auto privateCount =
        std::count_if(repositories.begin(), repositories.end(), [](const GitHubRepository& repository) {
            return repository.isPrivate;
        });
    const auto organizationCount = std::count_if(owners.begin(), owners.end(), [](const GitHubOwnerSummary& owner) {
        return owner.kind == GitHubOwnerSummary::Kind::organization;
    });
    // The counts are cast to qint64 because a plain size or difference type can be ambiguous among
    // QVariant's constructors on some platforms.
    ProductAnalyticsManager::capture(
        AnalyticsEvent::gitHubRepositoriesLoaded,
        {{QStringLiteral("repository_count"), qint64(repositories.size())},
         {QStringLiteral("private_count"), qint64(privateCount)},
         {QStringLiteral("owner_count"), qint64(owners.size())},
         {QStringLiteral("organization_count"), qint64(organizationCount)},
         {QStringLiteral("page_count"), pageCount},
         {QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt)}});
}

void reportLoadFailed(const std::exception& error, int pageCount, std::chrono::steady_clock::time_point startedAt)
{
    QVariantMap properties = failureProperties(error);
    properties.insert(QStringLiteral("page_count"), pageCount);
    properties.insert(QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt));
    ProductAnalyticsManager::capture(AnalyticsEvent::gitHubRepositoriesLoadFailed, properties);
}

} // namespace vosk::GitHubRepositoriesReport

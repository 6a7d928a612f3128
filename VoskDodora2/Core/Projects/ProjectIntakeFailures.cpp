// How a failed creation is reported to analytics.
#include "Core/Projects/ProjectIntake.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Storage/FileSystemError.h"

namespace vosk::ProjectIntake {

// Turns the exception that ended a project creation into an analytics event with a short reason
// and a detail text. An IntakeError supplies its own reason, a file system error becomes
// "file_error" and anything else "other". A picker failure skips this mapping and sends a fixed
// reason, method and requester.
QString reasonOf(const std::exception& error)
{
    if (const auto* intake = dynamic_cast<const IntakeError*>(&error))
        return intake->analyticsReason();
    if (dynamic_cast<const duzudevi::FileSystemError*>(&error))
        return QStringLiteral("file_error");
    return QStringLiteral("other");
}

void failureReason(const std::exception& error, CreationProperties properties)
{
    // The properties arrive by value, so these inserts do not reach the caller's set.
    properties.insert(QStringLiteral("reason"), reasonOf(error));
    properties.insert(QStringLiteral("error"), analyticsErrorDetail(error));
    ProductAnalyticsManager::capture(AnalyticsEvent::projectCreateFailed, properties);
}

void reportPickerFailure(const std::exception& error)
{
    ProductAnalyticsManager::capture(AnalyticsEvent::projectCreateFailed,
        {{QStringLiteral("method"), QStringLiteral("files")}, {QStringLiteral("requested_by"), QStringLiteral("user")},
            {QStringLiteral("reason"), QStringLiteral("picker_failed")},
            {QStringLiteral("error"), analyticsErrorDetail(error)}});
}

} // namespace vosk::ProjectIntake

/*
 * Measures how long a runtime was open and packs the result for analytics.
 */
#include "Core/WorkspaceRuntime/RuntimeClosedReport.h"

#include <algorithm>
#include <cmath>

namespace vosk::RuntimeClosedReport {

qint64 seconds(duzudevi::Date openedAt, duzudevi::Date closedAt)
{
    // Closing 59.9 s after opening gives 59; closing 5 s before it gives 0.
    return std::max<qint64>(0, qint64(std::trunc(closedAt.secondsSince(openedAt))));
}

QVariantMap properties(const QString& reason, qint64 seconds, int attachmentCount)
{
    return {{QStringLiteral("reason"), reason},
            {QStringLiteral("seconds"), seconds},
            {QStringLiteral("attachment_count"), attachmentCount}};
}

} // namespace vosk::RuntimeClosedReport

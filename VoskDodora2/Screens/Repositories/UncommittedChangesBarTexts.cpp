/*
 * Picks the bar's visible and spoken words from the counts, an optional repository name and the
 * lock, keeping nothing between calls.
 */
#include "Screens/Repositories/UncommittedChangesBarTexts.h"

namespace vosk::UncommittedChangesBarTexts {

QString caption(const duzudevi::GitChangeSummary& summary, const std::optional<QString>& repositoryName)
{
    if (repositoryName)
        return *repositoryName;
    // The sum decides, not either count: 1 added and 0 removed is singular, while 1 and 1 make 2,
    // which is plural.
    return summary.insertions + summary.deletions == 1 ? QStringLiteral("line changed") : QStringLiteral("lines changed");
}

QString accessibilityLabel(const duzudevi::GitChangeSummary& summary, const std::optional<QString>& repositoryName)
{
    const QString counts = QString::number(summary.insertions) + QStringLiteral(" lines added, ")
        + QString::number(summary.deletions) + QStringLiteral(" removed, lines changed");
    return repositoryName ? *repositoryName + QStringLiteral(", ") + counts : counts;
}

QString accessibilityHint(bool isLocked)
{
    return isLocked ? QStringLiteral("Available when the agent finishes")
                    : QStringLiteral("Review changes and write a commit message");
}

} // namespace vosk::UncommittedChangesBarTexts

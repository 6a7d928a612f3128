/*
 * Turns a repository record and a given current time into the texts and flags of one row, leaving
 * absent parts unset.
 */
#include "Screens/Repositories/GitHubRepositoryRowText.h"

#include "Views/Formatting/CompactCountText.h"
#include "Views/Formatting/RelativeDateText.h"

namespace vosk {

GitHubRepositoryRowText GitHubRepositoryRowText::of(const GitHubRepository& repository, duzudevi::Date now)
{
    GitHubRepositoryRowText text;
    text.name = repository.name;
    text.description = repository.trimmedSummary();
    text.language = repository.language;
    if (repository.stargazersCount >= 1)
        text.stars = CompactCountText::of(repository.stargazersCount);
    text.isFork = repository.isFork;
    text.isArchived = repository.isArchived;
    // A push date wins even when the update date is later; the update date counts only when there
    // is no push date. With neither, the text stays unset.
    const std::optional<QDateTime> lastChange = repository.pushedAt ? repository.pushedAt : repository.updatedAt;
    if (lastChange)
        text.updated = QStringLiteral("Updated ")
            + RelativeDateText::named(duzudevi::Date::fromDateTime(*lastChange), now);
    return text;
}

} // namespace vosk

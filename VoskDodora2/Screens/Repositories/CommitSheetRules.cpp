/*
 * Turns what the commit sheet holds into the values and texts it shows, keeping no state of its
 * own. The functions take the loaded list or plain values, and the texts that name a repository
 * get its folder from DiffTexts::lastComponent. Two blank cases are kept apart: a list that is
 * absent because nothing is loaded, and one that was loaded and is empty.
 */
#include "Screens/Repositories/CommitSheetRules.h"

#include "Screens/Repositories/DiffTexts.h"

#include <algorithm>

namespace vosk::CommitSheetRules {

std::optional<duzudevi::GitChangeSummary> totals(const Repositories& repositories)
{
    if (!repositories)
        return std::nullopt;
    // An empty list passes the check above and still yields a summary; only an absent one gives
    // none.
    duzudevi::GitChangeSummary sum;
    for (const RepositoryDiffSection& repository : *repositories) {
        sum.filesChanged += repository.summary.filesChanged;
        sum.insertions += repository.summary.insertions;
        sum.deletions += repository.summary.deletions;
    }
    return sum;
}

const RepositoryDiffSection* selectedRepository(const Repositories& repositories, const std::optional<QString>& selectedURL)
{
    if (!repositories || repositories->empty())
        return nullptr;
    // An unset selectedURL equals no repository's URL, so it ends at the first one. The pointer
    // leads into the caller's list and is valid only as long as that list is.
    const auto chosen = std::find_if(repositories->begin(), repositories->end(),
                                     [&](const RepositoryDiffSection& repository) { return repository.url == selectedURL; });
    return chosen != repositories->end() ? &*chosen : &repositories->front();
}

std::optional<QString> selectionAfterLoad(const std::vector<RepositoryDiffSection>& repositories,
                                          const std::optional<QString>& selectedURL)
{
    const bool stillThere = std::any_of(repositories.begin(), repositories.end(),
                                        [&](const RepositoryDiffSection& repository) { return repository.url == selectedURL; });
    if (stillThere)
        return selectedURL;
    if (repositories.empty())
        return std::nullopt;
    return repositories.front().url;
}

bool canCommit(const CommitConditions& conditions)
{
    return !conditions.message.trimmed().isEmpty() && conditions.hasSelectedRepository && !conditions.isCommitting
        && !conditions.isLoading && !conditions.isLocked && !conditions.hasLoadError;
}

QString committedMessage(const QString& typed)
{
    return typed.trimmed() + u'\n';
}

QString summaryLine(const duzudevi::GitChangeSummary& totals)
{
    // One arg call fills all four places. One file with 5 insertions and no deletions gives "(1
    // file · +5 −0)"; zero files take the plural.
    return QStringLiteral("(%1 file%2 \u00B7 +%3 \u2212%4)")
        .arg(QString::number(totals.filesChanged), totals.filesChanged == 1 ? QString() : QStringLiteral("s"),
             QString::number(totals.insertions), QString::number(totals.deletions));
}

QString commitFailureText(const QString& repositoryURL, const QString& description)
{
    return DiffTexts::lastComponent(repositoryURL) + QStringLiteral(": ") + description;
}

QString loadFailureText(const QString& description)
{
    return QStringLiteral("Couldn\u2019t read the changes. ") + description;
}

QString commitTargetLabel(const QString& repositoryURL)
{
    return QStringLiteral("Commit to ") + DiffTexts::lastComponent(repositoryURL);
}

} // namespace vosk::CommitSheetRules

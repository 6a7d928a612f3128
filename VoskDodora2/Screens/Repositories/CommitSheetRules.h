#pragma once

#include "Screens/Repositories/RepositoryDiffSection.h"

#include <QString>

#include <optional>
#include <vector>

// The commit sheet's derived values and texts, as pure functions of what it
// holds, so that a table can test them.
namespace vosk::CommitSheetRules {

using Repositories = std::optional<std::vector<RepositoryDiffSection>>;

// The sums over every repository's counts; none while nothing is loaded.
std::optional<duzudevi::GitChangeSummary> totals(const Repositories& repositories);
// The repository whose URL is chosen, else the first; none while the list
// is absent or empty.
const RepositoryDiffSection* selectedRepository(const Repositories& repositories, const std::optional<QString>& selectedURL);
// The chosen URL after a load: kept while a repository still has it, else
// the first repository's, none for an empty list.
std::optional<QString> selectionAfterLoad(const std::vector<RepositoryDiffSection>& repositories,
                                          const std::optional<QString>& selectedURL);

struct CommitConditions {
    QString message;
    bool hasSelectedRepository = false;
    bool isCommitting = false;
    bool isLoading = false;
    bool isLocked = false;
    bool hasLoadError = false;
};
bool canCommit(const CommitConditions& conditions);

// The typed message without surrounding white space, ended by one line feed.
QString committedMessage(const QString& typed);
// "(2 files · +5 −7)", with U+00B7 and U+2212.
QString summaryLine(const duzudevi::GitChangeSummary& totals);
// "<folder>: <description>" for the commit-failure alert.
QString commitFailureText(const QString& repositoryURL, const QString& description);
// The load-failure text shown in place of the list.
QString loadFailureText(const QString& description);
// "Commit to <folder>" for the repository menu.
QString commitTargetLabel(const QString& repositoryURL);

} // namespace vosk::CommitSheetRules

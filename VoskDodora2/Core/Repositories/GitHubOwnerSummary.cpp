/*
 * Turns a flat repository list into the sorted list of its owners. A first pass groups by login
 * and counts, then a sort orders by kind and, within a kind, by login. Grouping compares logins
 * exactly, while the match with the viewer ignores case.
 */
#include "Core/Repositories/GitHubOwnerSummary.h"

#include "Foundation/CollationLocale.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace vosk {

namespace {

using OwnerKind = GitHubOwnerSummary::Kind;

OwnerKind kindOf(const GitHubRepository::Owner& owner, const std::optional<QString>& viewerLogin)
{
    // Tested before the type, so the viewer's own login wins whatever type the account has.
    if (viewerLogin && owner.login.compare(*viewerLogin, Qt::CaseInsensitive) == 0)
        return OwnerKind::viewer;
    // GitHub writes the type exactly so; any other spelling is a user.
    if (owner.type == u"Organization")
        return OwnerKind::organization;
    return OwnerKind::user;
}

// One summary per login in the order the logins first occur, counted.
std::vector<GitHubOwnerSummary> groupedByLogin(const std::vector<GitHubRepository>& repositories,
                                               const std::optional<QString>& viewerLogin)
{
    std::vector<GitHubOwnerSummary> owners;
    // Holds positions, not pointers, because push_back may move the summaries.
    QHash<QString, std::size_t> indexByLogin;
    for (const GitHubRepository& repository : repositories) {
        const auto found = indexByLogin.constFind(repository.owner.login);
        if (found != indexByLogin.constEnd()) {
            ++owners[*found].repositoryCount;
            continue;
        }
        // The size before the push is the position the new summary gets. Logins a, b, a store a at
        // 0 and b at 1, and the third raises owners[0] to 2.
        indexByLogin.insert(repository.owner.login, owners.size());
        owners.push_back({repository.owner.login, repository.owner.avatarURL, kindOf(repository.owner, viewerLogin), 1});
    }
    return owners;
}

} // namespace

std::vector<GitHubOwnerSummary> GitHubOwnerSummary::ownersOf(const std::vector<GitHubRepository>& repositories,
                                                             const std::optional<QString>& viewerLogin)
{
    std::vector<GitHubOwnerSummary> owners = groupedByLogin(repositories, viewerLogin);
    QCollator collator(duzudevi::collationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(owners.begin(), owners.end(), [&collator](const GitHubOwnerSummary& left, const GitHubOwnerSummary& right) {
        // Relies on the numbers of the enumerators: viewer 0, organization 1, user 2.
        if (left.kind != right.kind)
            return left.kind < right.kind;
        const int order = collator.compare(left.login, right.login);
        // Logins equal but for case still keep one order.
        return order != 0 ? order < 0 : left.login < right.login;
    });
    return owners;
}

} // namespace vosk

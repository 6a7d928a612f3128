/*
 * Turns the git layer's flat branch list into what the branch screens show: local branches, remote
 * ones still without a local counterpart, and the remote to use. Each part is computed
 * independently from the same input, and shortName() supplies the name by which a remote branch is
 * matched to a local one.
 */
#include "Core/Repositories/BranchListing.h"

#include "Foundation/NaturalOrder.h"

#include <QHash>
#include <QSet>

namespace vosk {

namespace {

std::vector<LocalBranch> sortedLocalBranches(const std::vector<duzudevi::GitBranch>& branches)
{
    QHash<QString, LocalBranch> byName;
    QStringList names;
    for (const duzudevi::GitBranch& branch : branches) {
        // The first local branch of a name wins; a repeat would otherwise put the name into the
        // sorted list twice.
        if (branch.isRemote || byName.contains(branch.name))
            continue;
        byName.insert(branch.name,
                      LocalBranch{branch.name, branch.upstream, branch.ahead, branch.behind, branch.isHead});
        names.append(branch.name);
    }
    // Only the names are sorted; the hash then gives each one its branch back.
    duzudevi::sortNaturally(names);
    std::vector<LocalBranch> sorted;
    sorted.reserve(names.size());
    for (const QString& name : names)
        sorted.push_back(byName.value(name));
    return sorted;
}

QStringList remoteBranchesWithoutLocalOnes(const std::vector<duzudevi::GitBranch>& branches)
{
    // Local names are gathered in a pass of their own, since a local branch may come after its
    // remote one in the input.
    QSet<QString> localNames;
    for (const duzudevi::GitBranch& branch : branches)
        if (!branch.isRemote)
            localNames.insert(branch.name);
    QStringList names;
    for (const duzudevi::GitBranch& branch : branches) {
        // The match is by name, not by upstream: local "fix/a" hides "origin/fix/a" and
        // "fork/fix/a", but a local "work" that tracks "origin/feature" does not hide it.
        if (!branch.isRemote || branch.name.endsWith(QStringLiteral("/HEAD"))
            || localNames.contains(BranchListing::shortName(branch.name)))
            continue;
        names.append(branch.name);
    }
    duzudevi::sortNaturally(names);
    return names;
}

std::optional<QString> chosenRemote(const QStringList& remoteNames)
{
    // "origin" wins wherever it stands: "fork", "origin" gives "origin", while "fork", "mirror"
    // gives "fork".
    if (remoteNames.contains(QStringLiteral("origin")))
        return QStringLiteral("origin");
    if (remoteNames.isEmpty())
        return std::nullopt;
    return remoteNames.first();
}

} // namespace

BranchListing BranchListing::from(const std::vector<duzudevi::GitBranch>& branches, const QStringList& remoteNames)
{
    return {sortedLocalBranches(branches), remoteBranchesWithoutLocalOnes(branches), chosenRemote(remoteNames)};
}

QString BranchListing::shortName(const QString& remoteBranch)
{
    const qsizetype slash = remoteBranch.indexOf(u'/');
    return slash < 0 ? remoteBranch : remoteBranch.mid(slash + 1);
}

} // namespace vosk

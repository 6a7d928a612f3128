#include "Git/LibGit2RepositoryLeftChanges.h"

#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryCommit.h"

#include <QStringList>

#include <optional>

namespace duzudevi::LibGit2Repository {

namespace {

// The closing bracket is part of the marker, so "main" never matches "main2".
QString leftChangesMarker(const QString& product, const QString& branch)
{
    return product + QStringLiteral(": changes left on [") + branch + u']';
}

// The position of the newest stash entry whose message carries a marker.
// libgit2 reports messages with text of its own around ours ("On main: ..."),
// hence containment.
struct Finder {
    QStringList markers;
    std::optional<size_t> index;
};

int findMarkedEntry(size_t index, const char* message, const git_oid*, void* payload)
{
    Finder& finder = *static_cast<Finder*>(payload);
    if (finder.index || message == nullptr)
        return 0;
    const QString text = QString::fromUtf8(message);
    for (const QString& marker : finder.markers) {
        if (text.contains(marker)) {
            finder.index = index;
            break;
        }
    }
    return 0;
}

std::optional<size_t> newestLeftChangesEntry(git_repository* repository, const QString& branch)
{
    Finder finder{{leftChangesMarker(QStringLiteral("Tarnwick"), branch),
                   leftChangesMarker(QStringLiteral("QuiverBox"), branch)},
                  std::nullopt};
    check(git_stash_foreach(repository, findMarkedEntry, &finder), "stash_foreach");
    return finder.index;
}

bool isCollision(int result)
{
    return result == GIT_EMERGECONFLICT || result == GIT_ECONFLICT || result == GIT_EEXISTS;
}

} // namespace

bool leaveChanges(git_repository* repository, const QString& branch, const CommitIdentity& identity)
{
    const QByteArray message = leftChangesMarker(QStringLiteral("Tarnwick"), branch).toUtf8();
    const SignatureHandle stasher = signature(repository, identity.name, identity.email);
    git_oid entry;
    const int result =
        git_stash_save(&entry, repository, stasher.get(), message.constData(), GIT_STASH_INCLUDE_UNTRACKED);
    if (result == GIT_ENOTFOUND)
        return false;
    check(result, "stash_save");
    return true;
}

bool leaveChanges(const QString& folder, const QString& branch, const CommitIdentity& identity)
{
    return withRepository(folder,
                          [&](git_repository* repository) { return leaveChanges(repository, branch, identity); });
}

LeftChangesRestore restoreLeftChanges(git_repository* repository, const QString& branch)
{
    const std::optional<size_t> index = newestLeftChangesEntry(repository, branch);
    if (!index)
        return LeftChangesRestore::none;

    git_stash_apply_options options;
    check(git_stash_apply_options_init(&options, GIT_STASH_APPLY_OPTIONS_VERSION), "stash_apply_options_init");
    // Never the number 0: on this libgit2 that is a dry run, and the pop
    // would drop the entry without restoring anything.
    options.checkout_options.checkout_strategy = GIT_CHECKOUT_SAFE;
    const int result = git_stash_pop(repository, *index, &options);
    if (isCollision(result))
        return LeftChangesRestore::conflicted;
    check(result, "stash_pop");
    return LeftChangesRestore::restored;
}

LeftChangesRestore restoreLeftChanges(const QString& folder, const QString& branch)
{
    return withRepository(folder, [&](git_repository* repository) { return restoreLeftChanges(repository, branch); });
}

} // namespace duzudevi::LibGit2Repository

/*
 * Fetches from a remote and reports which remote-tracking references changed. libgit2 is not asked
 * for the changes: fetch takes a snapshot of the references before and after the transfer and
 * compares the two. fetchRefspec runs the same transfer for a single refspec and reports nothing.
 * Both open the remote with the writable folders first and then go through fetchWithCallbacks,
 * which deals with cancellation and failures.
 */
#include "Git/LibGit2RepositoryFetch.h"

#include "Git/LibGit2RemoteContext.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"

#include <set>

namespace duzudevi::LibGit2Repository {

namespace {

using RemoteReferenceIterator = LibGit2Owner<git_reference_iterator, git_reference_iterator_free>;

std::optional<QString> snapshotEntry(const RemoteReferenceSnapshot& snapshot, const QString& name)
{
    const auto found = snapshot.find(name);
    if (found == snapshot.end())
        return std::nullopt;
    return found->second;
}

// Goes through the names of both snapshots, each once and in sorted order. If origin/main moves
// from a1 to c3, origin/new appears at d4 and origin/old stays at b2, the result is origin/main
// (a1, c3) and origin/new (nullopt, d4). A reference that is gone has nullopt as its new id.
std::vector<GitRefUpdate> changedReferences(const RemoteReferenceSnapshot& before, const RemoteReferenceSnapshot& after)
{
    std::set<QString> names;
    for (const auto& [name, sha] : before)
        names.insert(name);
    for (const auto& [name, sha] : after)
        names.insert(name);

    std::vector<GitRefUpdate> updates;
    for (const QString& name : names) {
        std::optional<QString> oldSHA = snapshotEntry(before, name);
        std::optional<QString> newSHA = snapshotEntry(after, name);
        if (oldSHA && newSHA && *oldSHA == *newSHA)
            continue;
        updates.push_back({name, std::move(oldSHA), std::move(newSHA)});
    }
    return updates;
}

// Runs git_remote_fetch with the remote callbacks and throws its failure.
void fetchWithCallbacks(git_remote* remote, const GitRemoteAccess& access, const git_strarray* refspecs)
{
    access.cancellation.throwIfCancelled();
    // Has to live until the end of the function: the callbacks work with it during the fetch, and
    // a failure is reported from it afterwards.
    RemoteContext context(access);
    git_fetch_options options;
    check(git_fetch_options_init(&options, GIT_FETCH_OPTIONS_VERSION), "fetch_options_init");
    // Follows the initialisation, which fills the whole structure and would wipe callbacks set
    // earlier.
    installRemoteCallbacks(options.callbacks, context);

    const ActiveTransfer transfer(context);
    const int result = git_remote_fetch(remote, refspecs, &options, nullptr);
    if (result != 0)
        throwNetworkFailure(result, context, "fetch");
}

} // namespace

RemoteReferenceSnapshot remoteReferences(const QString& remote, git_repository* repository)
{
    // The slash before the star keeps remotes with a common beginning apart: "origin" does not
    // take in refs/remotes/origin2/main.
    const QByteArray pattern = (QStringLiteral("refs/remotes/") + remote + QStringLiteral("/*")).toUtf8();
    git_reference_iterator* started = nullptr;
    const int result = git_reference_iterator_glob_new(&started, repository, pattern.constData());
    const RemoteReferenceIterator iterator(started);
    check(result, iterator.get(), "reference_iterator_glob_new");

    RemoteReferenceSnapshot snapshot;
    for (;;) {
        git_reference* next = nullptr;
        const int step = git_reference_next(&next, iterator.get());
        const ReferenceHandle reference(next);
        if (step == GIT_ITEROVER)
            return snapshot;
        check(step, reference.get(), "reference_next");
        // A symbolic reference, as origin/HEAD usually is, has no id of its own and is left out.
        // The others are kept under their short name, "origin/main" for refs/remotes/origin/main.
        if (const git_oid* target = git_reference_target(reference.get())) {
            const char* shorthand = git_reference_shorthand(reference.get());
            snapshot[shorthand != nullptr ? QString::fromUtf8(shorthand) : QString()] = shortObjectIDText(target);
        }
    }
}

GitFetchResult fetch(const QString& remote, const GitRemoteAccess& access, git_repository* repository)
{
    const RemoteHandle opened = openRemote(remote, repository, access.writableFolders);
    const RemoteReferenceSnapshot before = remoteReferences(remote, repository);
    // Null refspecs make libgit2 use those configured for the remote. The snapshots have to stay
    // on either side of this call.
    fetchWithCallbacks(opened.get(), access, nullptr);
    const RemoteReferenceSnapshot after = remoteReferences(remote, repository);
    return {remote, changedReferences(before, after)};
}

GitFetchResult fetch(const QString& folder, const QString& remote, const GitRemoteAccess& access)
{
    return withRepository(folder, WriteReach::gitFolder,
                          [&](git_repository* repository) { return fetch(remote, access, repository); });
}

void fetchRefspec(const QString& folder, const QString& remote, const QString& refspec,
                  const GitRemoteAccess& access)
{
    withRepository(folder, WriteReach::gitFolder, [&](git_repository* repository) {
        const RemoteHandle opened = openRemote(remote, repository, access.writableFolders);
        // The given refspec takes the place of the configured ones for this fetch, and its string
        // is lent until the transfer is over.
        withCStringArray(QStringList{refspec}, [&](git_strarray refspecs) {
            fetchWithCallbacks(opened.get(), access, &refspecs);
        });
    });
}

} // namespace duzudevi::LibGit2Repository

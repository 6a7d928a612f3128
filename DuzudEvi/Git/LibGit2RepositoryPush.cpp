/*
 * Pushes one local branch to one branch of a remote and reports what moved. The names are settled
 * first, then the remote is opened with its addresses checked, and the thread's writes are
 * confined before the transfer starts. The outcome is judged in two parts, since a transfer can
 * succeed while the remote turns the reference down. The upstream lookup here also serves the
 * choice of defaults, and its result from before the push decides whether an upstream is set
 * afterwards.
 */
#include "Git/LibGit2RepositoryPush.h"

#include "Git/GitError.h"
#include "Git/LibGit2RemoteContext.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryFetch.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "Git/LocalRemoteGitFolder.h"

namespace duzudevi::LibGit2Repository {

namespace {

const QLatin1StringView pushBranchPrefix("refs/heads/");

GitError nothingToPush()
{
    return GitError::refused(QStringLiteral("HEAD is not on a branch with commits, so there is nothing to push."));
}

// Accepts only a HEAD of kind branch; any other kind, detached included, has no commit on a branch
// to send.
QString pushBranchOfHead(git_repository* repository)
{
    const GitStatus::Head head = headState(repository);
    if (head.kind != GitStatus::Head::Kind::branch)
        throw nothingToPush();
    return head.name;
}

// The flag tells whether the caller named the branch, and it changes only the refusal's wording: a
// name taken from HEAD that has no reference means nothing to push, while a name the caller gave
// is reported back as unknown. An invalid name is treated like a missing one.
ReferenceHandle pushedBranchReference(git_repository* repository, const QString& name, bool named)
{
    git_reference* found = nullptr;
    const int result = git_branch_lookup(&found, repository, name.toUtf8().constData(), GIT_BRANCH_LOCAL);
    ReferenceHandle branch(found);
    if (result == GIT_ENOTFOUND || result == GIT_EINVALIDSPEC) {
        if (!named)
            throw nothingToPush();
        throw GitError::refused(QStringLiteral("There is no local branch named '") + name + QStringLiteral("'."));
    }
    check(result, branch.get(), "branch_lookup");
    return branch;
}

QString remoteBranchFor(const std::optional<QString>& given, const std::optional<UpstreamBranch>& configured,
                        const QString& remote, const QString& localBranch)
{
    if (given)
        return *given;
    // With upstream "origin" and "main", pushing local "topic" to "origin" goes to "main", but
    // pushing it to "fork" goes to "topic".
    if (configured && configured->remote == remote)
        return configured->branch;
    return localBranch;
}

// Runs git_remote_push of the one refspec; the outcome is judged by the caller.
int pushRefspec(git_remote* remote, const QString& refspec, RemoteContext& context)
{
    git_push_options options;
    check(git_push_options_init(&options, GIT_PUSH_OPTIONS_VERSION), "push_options_init");
    installRemoteCallbacks(options.callbacks, context);
    // Lives until the push call below has returned, so it covers the whole transfer.
    const ActiveTransfer transfer(context);
    return withCStringArray(QStringList{refspec},
                            [&](git_strarray refspecs) { return git_remote_push(remote, &refspecs, &options); });
}

// Turns the push's result into an exception, or returns when the remote took the reference. The
// order matters: a recorded authentication failure takes precedence over the non-fast-forward
// refusal and is reported as a network failure.
void judgePush(int result, const RemoteContext& context, const QString& remote, const QString& remoteBranch)
{
    if (result == GIT_ENONFASTFORWARD && !context.authFailure)
        throw GitError::refused(remote + u'/' + remoteBranch
                                + QStringLiteral(" has commits this branch does not. Pull first; this tool never "
                                                 "force-pushes."));
    if (result != 0)
        throwNetworkFailure(result, context, "push");
    // libgit2 returns 0 even when the remote refuses a reference, so the refusals collected in the
    // context must be looked at as well. One refspec is pushed, so the first entry is the one to
    // report.
    if (!context.rejectedReferences.empty())
        throw GitError::refused(remote + QStringLiteral(" rejected the push to ") + remoteBranch + QStringLiteral(" (")
                                + context.rejectedReferences.front().reason
                                + QStringLiteral("). If the remote has commits this branch does not, pull first; "
                                                 "this tool never force-pushes."));
}

// The address a push to the remote goes to.
QString pushAddress(git_remote* remote)
{
    // A remote without a push address of its own is pushed to at its fetch address.
    const char* address = git_remote_pushurl(remote) != nullptr ? git_remote_pushurl(remote) : git_remote_url(remote);
    return QString::fromUtf8(address);
}

// From now on the thread writes only in the repository's git folder and the
// local remote's, which the push changes.
void confineToPush(const RepositoryOwnFolders& own, git_remote* remote)
{
    const FileDescriptor remoteGitFolder = LocalRemoteGitFolder::open(pushAddress(remote));
    RepositoryWriteConfinement::confineBeneath({own.gitFolder(), remoteGitFolder.get()});
}

GitPushResult push(const CheckedRepository& checked, const std::optional<QString>& localBranch,
                   const std::optional<QString>& remote, const std::optional<QString>& remoteBranch,
                   const GitRemoteAccess& access)
{
    git_repository* repository = checked.handle.get();
    GitPushResult pushed;
    pushed.localBranch = localBranch ? *localBranch : pushBranchOfHead(repository);
    const ReferenceHandle branch = pushedBranchReference(repository, pushed.localBranch, localBranch.has_value());
    const std::optional<UpstreamBranch> configured = upstream(repository, pushed.localBranch);
    pushed.remote = remote ? *remote : configured ? configured->remote : QStringLiteral("origin");
    pushed.remoteBranch = remoteBranchFor(remoteBranch, configured, pushed.remote, pushed.localBranch);

    const RemoteHandle opened = openRemote(pushed.remote, repository, access.writableFolders);
    // Must follow openRemote, which has checked the addresses and put the replaced ones on this
    // handle; the push address is read from that same handle.
    confineToPush(checked.own, opened.get());
    // Taken before the push, which moves the remote-tracking reference; afterwards the old value
    // could no longer be read. The keys have the form "origin/main", and without such an entry
    // oldSHA keeps its default.
    const RemoteReferenceSnapshot before = remoteReferences(pushed.remote, repository);
    if (const auto found = before.find(pushed.remote + u'/' + pushed.remoteBranch); found != before.end())
        pushed.oldSHA = found->second;
    // A symbolic reference has no direct target, so the pointer can be null and newSHA is then
    // left unset.
    if (const git_oid* tip = git_reference_target(branch.get()))
        pushed.newSHA = shortObjectIDText(tip);

    // The last chance to stop before the remote is contacted for the push.
    access.cancellation.throwIfCancelled();
    RemoteContext context(access);
    // For local "topic" and remote "main" this gives "refs/heads/topic:refs/heads/main". There is
    // no leading "+", which would force the update.
    const QString refspec = pushBranchPrefix + pushed.localBranch + QStringLiteral(":refs/heads/") + pushed.remoteBranch;
    judgePush(pushRefspec(opened.get(), refspec, context), context, pushed.remote, pushed.remoteBranch);

    // The push has already succeeded here, so failing to record the upstream does not throw;
    // upstreamSet simply stays empty. An upstream that was configured before is never replaced,
    // even when the push went elsewhere.
    if (!configured) {
        const QString upstreamName = pushed.remote + u'/' + pushed.remoteBranch;
        if (git_branch_set_upstream(branch.get(), upstreamName.toUtf8().constData()) == 0)
            pushed.upstreamSet = upstreamName;
    }
    return pushed;
}

} // namespace

std::optional<UpstreamBranch> upstream(git_repository* repository, const QString& localBranch)
{
    // libgit2 wants the full reference name here: "topic" becomes "refs/heads/topic".
    const QByteArray reference = (pushBranchPrefix + localBranch).toUtf8();
    OwnedBuffer remote;
    OwnedBuffer merge;
    if (git_branch_upstream_remote(remote.get(), repository, reference.constData()) != 0
        || git_branch_upstream_merge(merge.get(), repository, reference.constData()) != 0)
        return std::nullopt;
    UpstreamBranch configured{remote.text(), merge.text()};
    if (configured.remote.isEmpty() || configured.branch.isEmpty())
        return std::nullopt;
    // "refs/heads/main" becomes "main". A merge setting outside refs/heads/ is kept whole.
    if (configured.branch.startsWith(pushBranchPrefix))
        configured.branch.remove(0, pushBranchPrefix.size());
    return configured;
}

GitPushResult push(const QString& folder, const std::optional<QString>& localBranch,
                   const std::optional<QString>& remote, const std::optional<QString>& remoteBranch,
                   const GitRemoteAccess& access)
{
    return RepositoryWriteConfinement::run([&] {
        // Opened inside the confinement's run, because push narrows the writes further using the
        // folders that came with this checked repository.
        const CheckedRepository checked = openChecked(folder);
        return push(checked, localBranch, remote, remoteBranch, access);
    });
}

} // namespace duzudevi::LibGit2Repository

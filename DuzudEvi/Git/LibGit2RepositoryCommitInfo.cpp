/*
 * Copies what a libgit2 commit holds into a GitCommitInfo of its own strings and numbers, with
 * missing text read as empty.
 */
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryHistory.h"

namespace duzudevi::LibGit2Repository {

namespace {

QString commitInfoText(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

GitCommitInfo commitInfo(git_commit* commit)
{
    GitCommitInfo info;
    info.sha = objectIDText(git_commit_id(commit));
    info.shortSHA = info.sha.left(7);
    if (const git_signature* author = git_commit_author(commit)) {
        info.authorName = commitInfoText(author->name);
        info.authorEmail = commitInfoText(author->email);
    }
    // Time and offset are the committer's, whereas the name and email above are the author's; the
    // two can differ, for example after a rebase.
    info.date = Date::fromUnixSeconds(double(git_commit_time(commit)));
    info.timeZoneOffsetMinutes = git_commit_time_offset(commit);
    info.message = commitInfoText(git_commit_message(commit)).trimmed();
    info.summary = commitInfoText(git_commit_summary(commit));
    info.parentCount = git_commit_parentcount(commit);
    return info;
}

} // namespace duzudevi::LibGit2Repository

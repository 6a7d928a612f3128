#include "Git/GitChangeKind.h"
#include "Git/GitDiffValues.h"
#include "Git/GitError.h"
#include "Git/GitStatus.h"
#include "Git/LibGit2Error.h"
#include "Git/URLPasswordRedaction.h"

#include <gtest/gtest.h>

#include <functional>

using namespace duzudevi;

TEST(GitValues, ChangeKindsReadBackOnlyFromGitsOwnTexts)
{
    const std::pair<GitChangeKind, const char*> texts[] = {
        {GitChangeKind::added, "new file"},     {GitChangeKind::modified, "modified"},
        {GitChangeKind::deleted, "deleted"},    {GitChangeKind::renamed, "renamed"},
        {GitChangeKind::typeChanged, "typechange"},
    };
    for (const auto& [kind, text] : texts) {
        EXPECT_EQ(gitChangeKindText(kind), QString::fromUtf8(text));
        EXPECT_EQ(gitChangeKindFromText(QString::fromUtf8(text)), kind) << text;
        EXPECT_EQ(std::hash<GitChangeKind>()(kind), qHash(QString::fromUtf8(text)));
    }
    for (const char* caseName : {"added", "typeChanged", "New file", ""})
        EXPECT_EQ(gitChangeKindFromText(QString::fromUtf8(caseName)), std::nullopt) << caseName;
}

TEST(GitValues, AStatusIsCleanWhateverItsUpstreamOrUnfinishedOperation)
{
    GitStatus status;
    status.head = GitStatus::Head::branch(QStringLiteral("main"));
    status.upstream = QStringLiteral("origin/main");
    status.ahead = 2;
    status.behind = 5;
    status.unfinishedOperation = QStringLiteral("merge");
    EXPECT_TRUE(status.isClean());

    const auto withOne = [](auto change) {
        GitStatus changed;
        change(changed);
        return changed.isClean();
    };
    EXPECT_FALSE(withOne([](GitStatus& s) { s.staged.push_back({GitChangeKind::added, QStringLiteral("a"), {}}); }));
    EXPECT_FALSE(withOne([](GitStatus& s) { s.unstaged.push_back({GitChangeKind::deleted, QStringLiteral("a"), {}}); }));
    EXPECT_FALSE(withOne([](GitStatus& s) { s.untracked.append(QStringLiteral("new/")); }));
    EXPECT_FALSE(withOne([](GitStatus& s) { s.conflicted.append(QStringLiteral("a")); }));
}

TEST(GitValues, HeadsAndTargetsCompareByCaseAndText)
{
    EXPECT_EQ(GitStatus::Head::branch(QStringLiteral("main")), GitStatus::Head::branch(QStringLiteral("main")));
    EXPECT_NE(GitStatus::Head::branch(QStringLiteral("main")), GitStatus::Head::unborn(QStringLiteral("main")));
    EXPECT_NE(GitStatus::Head::detached(QStringLiteral("abc1234")), GitStatus::Head::detached(QStringLiteral("HEAD")));
    EXPECT_EQ(GitDiffTarget::revision(QStringLiteral("HEAD~1")), GitDiffTarget::revision(QStringLiteral("HEAD~1")));
    EXPECT_NE(GitDiffTarget::revision(QStringLiteral("HEAD")), GitDiffTarget::revision(QStringLiteral("main")));
    EXPECT_NE(GitDiffTarget::stagedChanges(), GitDiffTarget::unstagedChanges());
}

TEST(GitValues, GitErrorsSayTheirSentencesAndARefusalIsNeverAnotherCase)
{
    const std::pair<GitError, const char*> texts[] = {
        {GitError::notARepository(), "Not a git repository: the project has no .git at its root."},
        {GitError::alreadyARepository(), "The project is already a git repository."},
        {GitError::noCommits(), "The repository has no commits yet."},
        {GitError::nothingToCommit(), "Nothing to commit: the selected files are identical to HEAD."},
        {GitError::signInRequired(), "This remote needs GitHub sign-in, and the app is not signed in to GitHub. "
                                     "The user can sign in from the app's settings."},
        {GitError::credentialsRejected(),
         "GitHub rejected the app's sign-in: it was revoked or has expired, or the account cannot access this "
         "repository. The user can sign in again from the app's settings."},
    };
    for (const auto& [error, text] : texts) {
        EXPECT_EQ(error.message(), QString::fromUtf8(text));
        EXPECT_STREQ(error.what(), text);
        const GitError lookalike = GitError::refused(QString::fromUtf8(text));
        EXPECT_EQ(lookalike.message(), error.message());
        EXPECT_FALSE(lookalike == error) << text;
    }
    EXPECT_EQ(GitError::refused(QStringLiteral("Pass a branch.")), GitError::refused(QStringLiteral("Pass a branch.")));
    EXPECT_FALSE(GitError::refused(QStringLiteral("Pass a branch.")) == GitError::refused(QStringLiteral("Pass one.")));
    EXPECT_EQ(GitError::noCommits(), GitError::noCommits());
}

TEST(GitValues, ALibGit2ErrorShowsItsCodeWithItsSign)
{
    EXPECT_EQ(LibGit2Error(-3, QStringLiteral("could not find repository at '/x'"), QStringLiteral("repository_open"))
                  .message(),
              QStringLiteral("libgit2 repository_open failed (-3): could not find repository at '/x'"));
    EXPECT_EQ(LibGit2Error(0, QStringLiteral("unknown error"), QStringLiteral("status_list_new")).message(),
              QStringLiteral("libgit2 status_list_new failed (0): unknown error"));
    EXPECT_EQ(LibGit2Error(-1, QString(), QStringLiteral("diff_to_buf")).message(),
              QStringLiteral("libgit2 diff_to_buf failed (-1): "));
    // Placeholders in libgit2's text are kept as written.
    EXPECT_EQ(LibGit2Error(-1, QStringLiteral("bad %1 ref"), QStringLiteral("revparse_single")).message(),
              QStringLiteral("libgit2 revparse_single failed (-1): bad %1 ref"));
}

TEST(GitValues, URLPasswordsAreHiddenWhereverTheyStand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:s3cret@github.com/o/r.git", "https://user:***@github.com/o/r.git"},
        {"failed to connect to https://x-access-token:ghp_abc@host/o and http://a:b@c/",
         "failed to connect to https://x-access-token:***@host/o and http://a:***@c/"},
        {"https://user@github.com/o/r.git", "https://user@github.com/o/r.git"},
        {"https://github.com/o/r.git", "https://github.com/o/r.git"},
        {"/srv/git/with:colon@sign", "/srv/git/with:colon@sign"},
        {"ssh://git:p%40ss@host:22/r", "ssh://git:***@host:22/r"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(withURLPasswordsRedacted(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;

    const LibGit2Error error(-1, QStringLiteral("unexpected http status code 401 for https://me:tok@host/r"),
                             QStringLiteral("remote_connect"));
    EXPECT_EQ(error.libgit2Message(), QStringLiteral("unexpected http status code 401 for https://me:***@host/r"));
    EXPECT_FALSE(error.message().contains(QStringLiteral("tok")));
}

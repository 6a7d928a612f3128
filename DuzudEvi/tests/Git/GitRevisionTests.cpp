#include "Git/GitError.h"
#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRevision.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

// The id of the commit the revision resolves to.
QString resolvedID(const QString& repository, const QString& revision)
{
    return LibGit2Repository::withRepository(repository, [&](git_repository* opened) {
        const LibGit2Repository::CommitHandle commit = LibGit2Repository::resolveCommit(revision, opened);
        return LibGit2Repository::objectIDText(git_commit_id(commit.get()));
    });
}

QString gitID(const QString& repository, const QString& revision)
{
    return git(repository, {QStringLiteral("rev-parse"), revision + QStringLiteral("^{commit}")}).trimmed();
}

} // namespace

TEST(GitRevision, ResolvesWhatGitResolvesToACommit)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    git(repository, {QStringLiteral("-c"), QStringLiteral("user.name=T"), QStringLiteral("-c"),
                     QStringLiteral("user.email=t@example.com"), QStringLiteral("tag"), QStringLiteral("-a"),
                     QStringLiteral("v1"), QStringLiteral("-m"), QStringLiteral("Version 1")});
    gittesting::commitAll(repository, QStringLiteral("Second"));
    git(repository, {QStringLiteral("branch"), QStringLiteral("feature")});
    const QString shortID = git(repository, {QStringLiteral("rev-parse"), QStringLiteral("--short=7"), QStringLiteral("HEAD~1")}).trimmed();

    for (const QString& revision : {QStringLiteral("HEAD"), QStringLiteral("HEAD~1"), QStringLiteral("feature"),
                                    QStringLiteral("v1"), shortID, QStringLiteral("main^")})
        EXPECT_EQ(resolvedID(repository, revision), gitID(repository, revision)) << qPrintable(revision);
}

TEST(GitRevision, FailuresAreToldApart)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    try {
        resolvedID(repository, QStringLiteral("no-such-branch"));
        FAIL();
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::refused(QStringLiteral("Unknown revision 'no-such-branch'.")));
    }
    for (const QString& notACommit : {QStringLiteral("HEAD^{tree}"), QStringLiteral("HEAD:README.md")}) {
        try {
            resolvedID(repository, notACommit);
            FAIL() << qPrintable(notACommit);
        } catch (const LibGit2Error& error) {
            EXPECT_EQ(error.operation(), QStringLiteral("object_peel")) << qPrintable(notACommit);
        }
    }
    try {
        resolvedID(repository, QStringLiteral("HEAD@{"));
        FAIL();
    } catch (const LibGit2Error& error) {
        EXPECT_EQ(error.operation(), QStringLiteral("revparse_single"));
        EXPECT_NE(error.libgit2Code(), GIT_ENOTFOUND);
    }

    const QString empty = folder.makeFolder(QStringLiteral("empty"));
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), empty});
    for (const QString& revision : {QStringLiteral("HEAD"), QStringLiteral("mian"), QStringLiteral("HEAD@{")}) {
        try {
            resolvedID(empty, revision);
            FAIL() << qPrintable(revision);
        } catch (const GitError& error) {
            EXPECT_EQ(error, GitError::noCommits()) << qPrintable(revision);
        }
    }
}

TEST(GitRevision, OnlyTheTopOfAWorkingRepositoryWithItsOwnGitFolderIsARoot)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    folder.makeFolder(QStringLiteral("repo/src"));
    git(repository, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"),
                     folder.filePath(QStringLiteral("worktree")), QStringLiteral("-b"), QStringLiteral("side")});
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), folder.filePath(QStringLiteral("bare.git"))});
    folder.makeFolder(QStringLiteral("borrowed"));
    ASSERT_TRUE(QFile::link(repository + QStringLiteral("/.git"), folder.filePath(QStringLiteral("borrowed/.git"))));
    ASSERT_TRUE(QFile::link(repository, folder.filePath(QStringLiteral("repo-link"))));
    folder.makeFolder(QStringLiteral("plain"));

    const std::pair<const char*, bool> cases[] = {
        {"repo", true},          {"repo/", true},       {"repo-link", true}, {"repo/src", false},
        {"worktree", false},     {"bare.git", false},   {"borrowed", false}, {"plain", false},
        {"missing", false},
    };
    for (const auto& [relativePath, expected] : cases)
        EXPECT_EQ(LibGit2Repository::isRepositoryRoot(folder.filePath(QString::fromUtf8(relativePath))), expected)
            << relativePath;
}

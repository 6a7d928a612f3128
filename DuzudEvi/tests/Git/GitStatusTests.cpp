#include "Configuration/Vidiv.h"
#include "Foundation/FolderIdentity.h"
#include "Foundation/Paths.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "GitTesting.h"
#include "Storage/RecordedTemporary.h"
#include "Storage/ToolWriteRecords.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

GitFileChange fileChange(GitChangeKind kind, const char* path, std::optional<QString> oldPath = std::nullopt)
{
    return {kind, QString::fromUtf8(path), std::move(oldPath)};
}

void runGitIn(const QString& repository, const QString& arguments)
{
    git(repository, arguments.split(u' '));
}

} // namespace

TEST(GitStatus, ANewRepositoryListsItsFilesAsUntrackedAndFoldersOnce)
{
    TemporaryFolder folder;
    const QString repository = folder.makeFolder(QStringLiteral("repo"));
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("trunk"), repository});
    folder.writeFile(QStringLiteral("repo/notes.txt"), "one\n");
    folder.writeFile(QStringLiteral("repo/src/a.cpp"), "a\n");
    folder.writeFile(QStringLiteral("repo/src/deeper/b.cpp"), "b\n");

    const GitStatus status = LibGit2Repository::status(repository);
    EXPECT_EQ(status.head, GitStatus::Head::unborn(QStringLiteral("trunk")));
    EXPECT_EQ(status.untracked, (QStringList{QStringLiteral("notes.txt"), QStringLiteral("src/")}));
    EXPECT_TRUE(status.staged.empty());
    EXPECT_EQ(status.upstream, std::nullopt);
    EXPECT_FALSE(status.isClean());

    runGitIn(repository, QStringLiteral("add notes.txt"));
    const GitStatus staged = LibGit2Repository::status(repository);
    EXPECT_EQ(staged.staged, std::vector{fileChange(GitChangeKind::added, "notes.txt")});
    EXPECT_EQ(staged.untracked, QStringList{QStringLiteral("src/")});
}

// What a killed write of the file tools left, or one of this process is
// making, is no change of the person's: exactly the names recorded. A file of
// the person's is, even where its name has the temporaries' shape.
TEST(GitStatus, OnlyTheTemporariesTheFileToolsRecordedAreLeftOut)
{
    TemporaryFolder folder;
    Vidiv::setAppDirectory(folder.filePath(QStringLiteral("app")));
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    QByteArray deadRecord;
    for (const char* killed : {"repo/.tarnwick-write-1f2e", "repo/src/.tarnwick-write-0123456789abcdef"}) {
        const QString path = folder.writeFile(QString::fromUtf8(killed), "killed write\n");
        const QString inFolder = Paths::parent(path);
        const std::optional<FolderIdentity> identity = FolderIdentity::ofPath(inFolder, FolderIdentity::Links::follow);
        ASSERT_TRUE(identity);
        deadRecord += RecordedTemporary{inFolder, *identity, Paths::lastComponent(path).toUtf8()}.encoded() + '\0';
    }
    folder.writeFile(QStringLiteral("app/ToolWriteFolders/killed.folders"), deadRecord);
    folder.writeFile(QStringLiteral("repo/.tarnwick-write-77"), "being written\n");
    ToolWriteRecords::noteMaking(".tarnwick-write-77");
    for (const char* own : {"repo/.tarnwick-write-beef", "repo/.tarnwick-write-notes.md", "repo/.tarnwick-write-1F2E"})
        folder.writeFile(QString::fromUtf8(own), "mine\n");

    EXPECT_EQ(LibGit2Repository::status(repository).untracked,
              (QStringList{QStringLiteral(".tarnwick-write-1F2E"), QStringLiteral(".tarnwick-write-beef"),
                           QStringLiteral(".tarnwick-write-notes.md")}));

    ToolWriteRecords::noteGone(".tarnwick-write-77");
    EXPECT_TRUE(LibGit2Repository::status(repository).untracked.contains(QStringLiteral(".tarnwick-write-77")));
    Vidiv::resetForTesting();
}

TEST(GitStatus, StagedAndWorkingChangesAreToldApart)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    folder.writeFile(QStringLiteral("repo/moved-from.txt"), "a file that moves somewhere else\n");
    folder.writeFile(QStringLiteral("repo/twice.txt"), "v1\n");
    folder.writeFile(QStringLiteral("repo/untracked-again.txt"), "kept\n");
    folder.writeFile(QStringLiteral("repo/walks.txt"), "a file that walks in the working folder only\n");
    folder.writeFile(QStringLiteral("repo/gone.txt"), "gone\n");
    gittesting::commitAll(repository, QStringLiteral("Files"));

    runGitIn(repository, QStringLiteral("mv moved-from.txt moved-to.txt"));
    folder.writeFile(QStringLiteral("repo/twice.txt"), "v2\n");
    runGitIn(repository, QStringLiteral("add twice.txt"));
    folder.writeFile(QStringLiteral("repo/twice.txt"), "v3\n");
    runGitIn(repository, QStringLiteral("rm -q --cached untracked-again.txt"));
    QFile::rename(folder.filePath(QStringLiteral("repo/walks.txt")), folder.filePath(QStringLiteral("repo/walked.txt")));
    QFile::remove(folder.filePath(QStringLiteral("repo/gone.txt")));

    const GitStatus status = LibGit2Repository::status(repository);
    EXPECT_EQ(status.head, GitStatus::Head::branch(QStringLiteral("main")));
    EXPECT_EQ(status.staged, (std::vector{
                                 fileChange(GitChangeKind::renamed, "moved-to.txt", QStringLiteral("moved-from.txt")),
                                 fileChange(GitChangeKind::modified, "twice.txt"),
                                 fileChange(GitChangeKind::deleted, "untracked-again.txt"),
                             }));
    EXPECT_EQ(status.unstaged, (std::vector{
                                   fileChange(GitChangeKind::deleted, "gone.txt"),
                                   fileChange(GitChangeKind::modified, "twice.txt"),
                                   fileChange(GitChangeKind::deleted, "walks.txt"),
                               }));
    EXPECT_EQ(status.untracked, (QStringList{QStringLiteral("untracked-again.txt"), QStringLiteral("walked.txt")}));
    EXPECT_TRUE(status.conflicted.isEmpty());
    EXPECT_EQ(status.unfinishedOperation, std::nullopt);

    // git itself sees the same.
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}),
              QStringLiteral(" D gone.txt\nR  moved-from.txt -> moved-to.txt\nMM twice.txt\n"
                             "D  untracked-again.txt\n D walks.txt\n?? untracked-again.txt\n?? walked.txt\n"));
}

TEST(GitStatus, AConflictedMergeListsItsFilesOnlyAsConflicted)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    runGitIn(repository, QStringLiteral("checkout -q -b other"));
    folder.writeFile(QStringLiteral("repo/README.md"), "theirs\n");
    gittesting::commitAll(repository, QStringLiteral("Theirs"));
    runGitIn(repository, QStringLiteral("checkout -q main"));
    folder.writeFile(QStringLiteral("repo/README.md"), "ours\n");
    gittesting::commitAll(repository, QStringLiteral("Ours"));
    EXPECT_ANY_THROW(runGitIn(repository, QStringLiteral("merge -q other")));

    const GitStatus status = LibGit2Repository::status(repository);
    EXPECT_EQ(status.conflicted, QStringList{QStringLiteral("README.md")});
    EXPECT_TRUE(status.staged.empty());
    EXPECT_TRUE(status.unstaged.empty());
    EXPECT_EQ(status.unfinishedOperation, QStringLiteral("merge"));
}

TEST(GitStatus, TheUpstreamIsCountedBothWaysAndMissingOnesGiveNothing)
{
    TemporaryFolder folder;
    const QString origin = gittesting::repositoryWithCommit(folder, QStringLiteral("origin"));
    const QString clone = folder.filePath(QStringLiteral("clone"));
    testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), origin, clone});
    gittesting::commitAll(clone, QStringLiteral("Local"));
    gittesting::commitAll(origin, QStringLiteral("Remote 1"));
    gittesting::commitAll(origin, QStringLiteral("Remote 2"));
    runGitIn(clone, QStringLiteral("fetch -q"));

    GitStatus status = LibGit2Repository::status(clone);
    EXPECT_EQ(status.upstream, QStringLiteral("origin/main"));
    EXPECT_EQ(status.ahead, 1);
    EXPECT_EQ(status.behind, 2);
    EXPECT_TRUE(status.isClean());

    // An upstream configured but never fetched.
    runGitIn(clone, QStringLiteral("config branch.main.merge refs/heads/nowhere"));
    status = LibGit2Repository::status(clone);
    EXPECT_EQ(status.upstream, std::nullopt);
    EXPECT_EQ(status.ahead, 0);
    EXPECT_EQ(status.behind, 0);

    runGitIn(clone, QStringLiteral("checkout -q --detach HEAD"));
    status = LibGit2Repository::status(clone);
    EXPECT_EQ(status.head, GitStatus::Head::detached(git(clone, {QStringLiteral("rev-parse"), QStringLiteral("--short=7"), QStringLiteral("HEAD")}).trimmed()));
    EXPECT_EQ(status.upstream, std::nullopt);
}

TEST(GitStatus, UnfinishedOperationsAreNamedLikeGitDoes)
{
    const std::pair<int, std::optional<QString>> names[] = {
        {0, std::nullopt}, {1, QStringLiteral("merge")}, {2, QStringLiteral("revert")},
        {3, QStringLiteral("revert")}, {4, QStringLiteral("cherry-pick")}, {5, QStringLiteral("cherry-pick")},
        {6, QStringLiteral("bisect")}, {7, QStringLiteral("rebase")}, {8, QStringLiteral("rebase")},
        {9, QStringLiteral("rebase")}, {10, QStringLiteral("am")}, {11, QStringLiteral("rebase")},
        {12, QStringLiteral("git operation")}, {40, QStringLiteral("git operation")},
    };
    for (const auto& [state, name] : names)
        EXPECT_EQ(LibGit2Repository::unfinishedOperationName(state), name) << state;

    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    gittesting::commitAll(repository, QStringLiteral("Second"));
    runGitIn(repository, QStringLiteral("bisect start"));
    EXPECT_EQ(LibGit2Repository::status(repository).unfinishedOperation, QStringLiteral("bisect"));
}

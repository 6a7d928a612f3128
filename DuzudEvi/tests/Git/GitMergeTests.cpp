#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryMerge.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::refusalOf;
using testsupport::TemporaryFolder;

namespace {

using FileContents = std::vector<std::pair<const char*, QByteArray>>;

// A repository whose main branch and branch "side" both start at a commit
// holding a.txt, b.txt and c.txt ("base").
class GitMerge : public ::testing::Test {
protected:
    GitMerge()
    {
        repository = gittesting::repositoryWithCommit(folder, qs("repo"));
        for (const char* path : {"a.txt", "b.txt", "c.txt"})
            write(path, "base\n");
        gittesting::commitAll(repository, qs("Base"));
        run(qs("branch side"));
    }

    void run(const QString& arguments) const { git(repository, arguments.split(u' ')); }
    QString output(const QString& arguments) const { return git(repository, arguments.split(u' ')).trimmed(); }
    QString porcelainStatus() const { return git(repository, {qs("status"), qs("--porcelain")}); }
    void write(const char* path, const QByteArray& contents) const { folder.writeFile(qs("repo/") + qs(path), contents); }
    QByteArray read(const char* path) const { return folder.readFile(qs("repo/") + qs(path)); }
    bool exists(const char* path) const { return folder.exists(qs("repo/") + qs(path)); }
    bool mergeInProgress() const { return exists(".git/MERGE_HEAD"); }

    // Commits the files, written as given (an empty content deletes the
    // file), on the branch; HEAD goes back to main afterwards.
    void commitOn(const char* branch, const FileContents& files) const
    {
        run(qs("switch -q ") + qs(branch));
        for (const auto& [path, contents] : files) {
            if (contents.isEmpty())
                QFile::remove(folder.filePath(qs("repo/") + qs(path)));
            else
                write(path, contents);
        }
        gittesting::commitAll(repository, qs("Change on ") + qs(branch));
        run(qs("switch -q main"));
    }

    GitMergeResult merge(const QString& revision) const
    {
        return LibGit2Repository::merge(repository, revision, qs("Merge branch 'side'\n"),
                                        CommitIdentity{qs("Agent"), qs("agent@example.com")});
    }

    // Merges side, which changes a.txt as main does, and expects the conflict.
    void mergeSideInConflict() const
    {
        const GitMergeResult result = merge(qs("side"));
        ASSERT_TRUE(std::holds_alternative<GitMergeResult::Conflicts>(result.outcome));
        EXPECT_EQ(std::get<GitMergeResult::Conflicts>(result.outcome).paths, QStringList{qs("a.txt")});
    }

    void abortMerge() const { LibGit2Repository::abortMerge(repository); }

    TemporaryFolder folder;
    QString repository;
};

} // namespace

TEST_F(GitMerge, MessagesNameALocalBranchARemoteTrackingBranchOrACommit)
{
    run(qs("update-ref refs/remotes/origin/feature HEAD"));
    const QString sha = output(qs("rev-parse HEAD"));
    const std::pair<QString, QString> cases[] = {
        {qs("side"), qs("Merge branch 'side'\n")},
        {qs("origin/feature"), qs("Merge remote-tracking branch 'origin/feature'\n")},
        {sha, qs("Merge commit '") + sha + qs("'\n")},
        {qs("main~1"), qs("Merge commit 'main~1'\n")},
        {qs("not..a branch"), qs("Merge commit 'not..a branch'\n")},
    };
    LibGit2Repository::withRepository(repository, [&](git_repository* opened) {
        for (const auto& [revision, message] : cases)
            EXPECT_EQ(LibGit2Repository::mergeMessage(opened, revision), message) << qPrintable(revision);
    });
}

TEST_F(GitMerge, ARevisionHeadAlreadyHoldsIsUpToDate)
{
    commitOn("main", {{"a.txt", "main\n"}});
    const QString before = output(qs("rev-parse HEAD"));
    EXPECT_TRUE(std::holds_alternative<GitMergeResult::UpToDate>(merge(qs("side")).outcome));
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
    EXPECT_EQ(porcelainStatus(), QString());
}

TEST_F(GitMerge, AFastForwardWritesTheFilesMovesTheBranchAndCarriesAlongUntouchedEdits)
{
    commitOn("side", {{"a.txt", "side\n"}, {"new.txt", "new\n"}, {"b.txt", ""}});
    const QString from = output(qs("rev-parse HEAD"));
    const QString to = output(qs("rev-parse side"));
    write("c.txt", "edited, not committed\n");

    const GitMergeResult result = merge(qs("side"));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(result.outcome));
    const auto& moved = std::get<GitMergeResult::FastForward>(result.outcome);
    EXPECT_EQ(moved.from, from.left(7));
    EXPECT_EQ(moved.to, to.left(7));
    EXPECT_EQ(moved.stat, git(repository, {qs("diff"), qs("--stat=80"), from, to}));

    EXPECT_EQ(read("a.txt"), "side\n");
    EXPECT_EQ(read("new.txt"), "new\n");
    EXPECT_FALSE(exists("b.txt"));
    EXPECT_EQ(read("c.txt"), "edited, not committed\n");
    EXPECT_EQ(output(qs("rev-parse main")), to);
    EXPECT_EQ(output(qs("symbolic-ref HEAD")), qs("refs/heads/main"));
    EXPECT_EQ(porcelainStatus(), qs(" M c.txt\n"));
    EXPECT_EQ(output(qs("reflog -1 --format=%gs main")), qs("merge side: Fast-forward"));
    EXPECT_EQ(output(qs("reflog -1 --format=%gs")), qs("merge side: Fast-forward"));
}

TEST_F(GitMerge, AFastForwardOfADetachedHeadMovesOnlyHead)
{
    commitOn("side", {{"a.txt", "side\n"}});
    run(qs("switch -q --detach main"));
    const QString mainBefore = output(qs("rev-parse main"));

    EXPECT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(merge(qs("side")).outcome));
    EXPECT_EQ(output(qs("rev-parse HEAD")), output(qs("rev-parse side")));
    EXPECT_EQ(output(qs("rev-parse --abbrev-ref HEAD")), qs("HEAD"));
    EXPECT_EQ(output(qs("rev-parse main")), mainBefore);
    EXPECT_EQ(read("a.txt"), "side\n");
}

TEST_F(GitMerge, AFastForwardThatWouldOverwriteAnEditOrAnUntrackedFileIsRefused)
{
    commitOn("side", {{"a.txt", "side\n"}, {"new.txt", "new\n"}});
    const QString before = output(qs("rev-parse HEAD"));
    const QString refusal = qs("Fast-forwarding would overwrite uncommitted changes or untracked files. "
                               "Commit or discard them first.");

    write("a.txt", "edited\n");
    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }), refusal);
    EXPECT_EQ(read("a.txt"), "edited\n");
    EXPECT_EQ(porcelainStatus(), qs(" M a.txt\n"));

    run(qs("checkout -- a.txt"));
    write("new.txt", "mine\n");
    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }), refusal);
    EXPECT_EQ(read("new.txt"), "mine\n");
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
    EXPECT_FALSE(mergeInProgress());
}

TEST(GitFastForward, AnUnbornBranchComesIntoBeingAtTheMergedCommit)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, qs("repo"));
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("other")});
    folder.writeFile(qs("repo/src/main.c"), "int main;\n");
    gittesting::commitAll(repository, qs("On other"));
    git(repository, {qs("switch"), qs("-q"), qs("--orphan"), qs("fresh")});
    ASSERT_FALSE(folder.exists(qs("repo/src/main.c")));

    const GitMergeResult result = LibGit2Repository::merge(repository, qs("other"), qs("Merge branch 'other'\n"),
                                                           CommitIdentity{qs("Agent"), qs("agent@example.com")});
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(result.outcome));
    const auto& moved = std::get<GitMergeResult::FastForward>(result.outcome);
    const QString other = git(repository, {qs("rev-parse"), qs("other")}).trimmed();
    EXPECT_EQ(moved.from, std::nullopt);
    EXPECT_EQ(moved.to, other.left(7));
    EXPECT_EQ(moved.stat, git(repository, {qs("diff"), qs("--stat=80"), qs("4b825dc642cb6eb9a060e54bf8d69288fbee4904"),
                                           other}));
    EXPECT_EQ(git(repository, {qs("rev-parse"), qs("fresh")}).trimmed(), other);
    EXPECT_EQ(git(repository, {qs("symbolic-ref"), qs("HEAD")}).trimmed(), qs("refs/heads/fresh"));
    EXPECT_EQ(folder.readFile(qs("repo/src/main.c")), "int main;\n");
    EXPECT_EQ(git(repository, {qs("reflog"), qs("-1"), qs("--format=%gs"), qs("fresh")}).trimmed(),
              qs("merge other: Fast-forward"));
    EXPECT_EQ(git(repository, {qs("status"), qs("--porcelain")}), QString());
}

TEST_F(GitMerge, ACleanMergeOfDivergedBranchesCommitsBothParentsAndTheFiles)
{
    commitOn("side", {{"a.txt", "side\n"}, {"new.txt", "new\n"}});
    commitOn("main", {{"b.txt", "main\n"}});
    const QString mainTip = output(qs("rev-parse HEAD"));
    const QString sideTip = output(qs("rev-parse side"));

    const GitMergeResult result = merge(qs("side"));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Merged>(result.outcome));
    const auto& merged = std::get<GitMergeResult::Merged>(result.outcome);
    EXPECT_EQ(merged.commit.sha, output(qs("rev-parse HEAD")));
    EXPECT_EQ(merged.commit.parentCount, 2);
    EXPECT_EQ(merged.commit.message, qs("Merge branch 'side'"));
    EXPECT_EQ(output(qs("log -1 --format=%P")), mainTip + u' ' + sideTip);
    EXPECT_EQ(merged.stat, git(repository, {qs("diff"), qs("--stat=80"), mainTip, qs("HEAD")}));
    EXPECT_TRUE(git(repository, {qs("cat-file"), qs("-p"), qs("HEAD")}).contains(qs("parent ") + sideTip));
    EXPECT_EQ(output(qs("cat-file blob HEAD:a.txt")), qs("side"));

    EXPECT_EQ(read("a.txt"), "side\n");
    EXPECT_EQ(read("b.txt"), "main\n");
    EXPECT_EQ(read("new.txt"), "new\n");
    EXPECT_EQ(output(qs("rev-parse --abbrev-ref HEAD")), qs("main"));
    EXPECT_EQ(porcelainStatus(), QString());
    EXPECT_FALSE(mergeInProgress());
}

TEST_F(GitMerge, AConflictingMergeListsThePathsAndLeavesTheMergeStateAndMarkers)
{
    commitOn("side", {{"a.txt", "side\n"}, {"b.txt", "side\n"}, {"c.txt", "side\n"}});
    commitOn("main", {{"a.txt", "main\n"}, {"b.txt", "main\n"}});

    const GitMergeResult result = merge(qs("side"));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Conflicts>(result.outcome));
    EXPECT_EQ(std::get<GitMergeResult::Conflicts>(result.outcome).paths, (QStringList{qs("a.txt"), qs("b.txt")}));
    EXPECT_EQ(output(qs("rev-parse MERGE_HEAD")), output(qs("rev-parse side")));
    EXPECT_TRUE(read("a.txt").startsWith("<<<<<<< "));
    EXPECT_TRUE(read("a.txt").contains("main\n=======\nside\n>>>>>>> "));
    EXPECT_EQ(read("c.txt"), "side\n");
    EXPECT_EQ(porcelainStatus(), qs("UU a.txt\nUU b.txt\nM  c.txt\n"));

    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }),
              qs("A merge is already in progress. Resolve and commit it, or abort it, first."));
}

TEST_F(GitMerge, AMergeThatWouldOverwriteAnEditOrStagedWorkIsRefusedAndLeavesNoMergeState)
{
    commitOn("side", {{"a.txt", "side\n"}});
    commitOn("main", {{"b.txt", "main\n"}});
    const QString before = output(qs("rev-parse HEAD"));
    write("a.txt", "edited\n");

    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }),
              qs("The merge would overwrite uncommitted changes. Commit or discard them first."));
    EXPECT_FALSE(mergeInProgress());
    EXPECT_EQ(read("a.txt"), "edited\n");
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
    EXPECT_EQ(porcelainStatus(), qs(" M a.txt\n"));

    // Staged work, even in a file the merge leaves alone, refuses it too, so
    // whatever the index holds beyond HEAD during a merge is the merge's own.
    run(qs("checkout -- a.txt"));
    write("staged.txt", "staged\n");
    run(qs("add staged.txt"));
    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }),
              qs("The merge would overwrite uncommitted changes. Commit or discard them first."));
    EXPECT_FALSE(mergeInProgress());
    EXPECT_EQ(porcelainStatus(), qs("A  staged.txt\n"));
}

TEST_F(GitMerge, AnotherUnfinishedOperationRefusesTheMerge)
{
    commitOn("side", {{"a.txt", "side\n"}});
    commitOn("main", {{"a.txt", "main\n"}});
    EXPECT_THROW(run(qs("cherry-pick side")), std::runtime_error);
    EXPECT_EQ(refusalOf([&] { merge(qs("side")); }),
              qs("A cherry-pick is already in progress. Resolve and commit it, or abort it, first."));
}

TEST_F(GitMerge, AbortingRestoresTheConflictedFileAndKeepsAnEditTheMergeNeverTouched)
{
    commitOn("side", {{"a.txt", "side\n"}});
    commitOn("main", {{"a.txt", "main\n"}});
    const QString before = output(qs("rev-parse HEAD"));
    write("c.txt", "my work\n");
    mergeSideInConflict();
    write("a.txt", "half resolved\n");

    abortMerge();
    EXPECT_EQ(read("a.txt"), "main\n");
    EXPECT_EQ(read("c.txt"), "my work\n");
    EXPECT_FALSE(mergeInProgress());
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
    EXPECT_EQ(porcelainStatus(), qs(" M c.txt\n"));
}

TEST_F(GitMerge, AbortingRemovesWhatTheMergeAddedAndLeavesUntrackedFilesAlone)
{
    write("d.txt", "base\n");
    gittesting::commitAll(repository, qs("Add d"));
    run(qs("branch -f side"));
    commitOn("side", {{"a.txt", "side\n"}, {"b.txt", "side\n"}, {"d.txt", "side\n"}, {"new/deep/added.txt", "new\n"}});
    commitOn("main", {{"a.txt", "main\n"}, {"d.txt", ""}});
    write("notes.txt", "untracked\n");

    const GitMergeResult result = merge(qs("side"));
    ASSERT_TRUE(std::holds_alternative<GitMergeResult::Conflicts>(result.outcome));
    EXPECT_EQ(std::get<GitMergeResult::Conflicts>(result.outcome).paths, (QStringList{qs("a.txt"), qs("d.txt")}));
    ASSERT_EQ(read("new/deep/added.txt"), "new\n");
    ASSERT_EQ(read("b.txt"), "side\n");

    abortMerge();
    EXPECT_EQ(read("a.txt"), "main\n");
    EXPECT_EQ(read("b.txt"), "base\n");
    EXPECT_FALSE(exists("d.txt"));
    EXPECT_FALSE(exists("new"));
    EXPECT_EQ(read("notes.txt"), "untracked\n");
    EXPECT_FALSE(mergeInProgress());
    EXPECT_EQ(porcelainStatus(), qs("?? notes.txt\n"));
}

TEST_F(GitMerge, AbortingIsRefusedWithoutAMergeInProgress)
{
    const QString refusal = qs("No merge is in progress.");
    EXPECT_EQ(refusalOf([&] { abortMerge(); }), refusal);

    commitOn("side", {{"a.txt", "side\n"}});
    commitOn("main", {{"a.txt", "main\n"}});
    EXPECT_THROW(run(qs("cherry-pick side")), std::runtime_error);
    EXPECT_EQ(refusalOf([&] { abortMerge(); }), refusal);
    EXPECT_TRUE(exists(".git/CHERRY_PICK_HEAD"));

    run(qs("cherry-pick --abort"));
    EXPECT_THROW(run(qs("rebase side")), std::runtime_error);
    EXPECT_EQ(refusalOf([&] { abortMerge(); }), refusal);
    EXPECT_TRUE(exists(".git/rebase-merge"));
}

TEST_F(GitMerge, AMergeTheGitCommandLineStartedIsAbortedToo)
{
    commitOn("side", {{"a.txt", "side\n"}, {"added.txt", "added\n"}, {"b.txt", ""}});
    commitOn("main", {{"a.txt", "main\n"}});
    write("c.txt", "my work\n");
    EXPECT_THROW(run(qs("merge -q side")), std::runtime_error);
    ASSERT_TRUE(mergeInProgress());

    abortMerge();
    EXPECT_EQ(read("a.txt"), "main\n");
    EXPECT_EQ(read("b.txt"), "base\n");
    EXPECT_FALSE(exists("added.txt"));
    EXPECT_FALSE(mergeInProgress());
    EXPECT_EQ(porcelainStatus(), qs(" M c.txt\n"));
}

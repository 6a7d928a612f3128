/*
 * Runs LibGit2Repository::commit on real repositories in a temporary folder and checks the outcome
 * with the git command line, so the two have to agree on history, index and working tree. One
 * fixture starts from a repository with a commit; the other builds on it and leaves a merge
 * stopped in conflict. Refused commits are checked twice: for the error they give, and for having
 * left HEAD or the index as it was.
 */
#include "Git/ConflictMarkers.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryCommit.h"
#include "GitTesting.h"
#include "OutsideConfigurationHidden.h"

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

// The well-known SHA-1 name of a tree without entries. It gives the first commit, which has no
// parent, something to be diffed against.
const QString emptyTree = QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");

class GitCommit : public ::testing::Test {
protected:
    GitCommit() { repository = gittesting::repositoryWithCommit(folder, qs("repo")); }

    // Splits at every space, so no single argument may contain one: "config user.name Configured"
    // becomes three arguments. Calls that need spaces inside an argument pass a list to git()
    // instead.
    void run(const QString& arguments) const { git(repository, arguments.split(u' ')); }
    QString output(const QString& arguments) const { return git(repository, arguments.split(u' ')).trimmed(); }
    // Left untrimmed, unlike output(), because the leading space in a line such as " M b.txt" is
    // the empty index column and carries meaning.
    QString porcelainStatus() const { return git(repository, {qs("status"), qs("--porcelain")}); }
    void write(const char* path, const QByteArray& contents) const { folder.writeFile(qs("repo/") + qs(path), contents); }

    // The identity passed here is a fallback: a user.name and user.email configured in the
    // repository take its place.
    GitCommitResult commit(const QStringList& paths, const QString& message) const
    {
        return LibGit2Repository::commit(repository, paths, message, qs("Agent"), qs("agent@example.com"));
    }

    TemporaryFolder folder;
    QString repository;
};

// Three files changed on both sides of a merge that now stops in conflict.
class GitMergeCommit : public GitCommit {
protected:
    GitMergeCommit()
    {
        // Each file is a single line, changed differently on each branch from the same base, so
        // Git cannot merge any of the three by itself.
        for (const char* path : {"a.txt", "gone.txt", "latin.txt"})
            write(path, "base\n");
        gittesting::commitAll(repository, qs("Base"));
        run(qs("switch -q -c side"));
        for (const char* path : {"a.txt", "gone.txt", "latin.txt"})
            write(path, "side\n");
        gittesting::commitAll(repository, qs("Side"));
        run(qs("switch -q main"));
        for (const char* path : {"a.txt", "gone.txt", "latin.txt"})
            write(path, "main\n");
        gittesting::commitAll(repository, qs("Main"));
        // A conflicting merge makes git exit with an error, which the helper turns into an
        // exception. Expecting it confirms the setup: had the merge gone through, the tests below
        // would have no conflict to work on.
        EXPECT_THROW(run(qs("merge -q side")), std::runtime_error);
    }

    // Lists paths that still have unmerged index entries. Staging a path takes it off this list,
    // so an unchanged list shows that a refused commit staged nothing.
    QString unmergedPaths() const { return output(qs("diff --name-only --diff-filter=U")); }
};

} // namespace

// A marker is seven characters at the very start of a line, and the opening one has to come before
// the closing one. The middle separator isn't required, and neither CRLF endings nor a missing
// final newline matter. The check works on bytes, so text that isn't valid UTF-8 still counts.
TEST(GitConflictMarkers, AnOpeningLineAndALaterClosingLineMakeAConflict)
{
    // Sized literals: one case holds a zero byte.
    const std::pair<QByteArray, bool> cases[] = {
        {QByteArrayLiteral("<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> side\n"), true},
        {QByteArrayLiteral("<<<<<<< HEAD\r\nours\r\n>>>>>>> side\r\n"), true},
        {QByteArrayLiteral("<<<<<<<\n>>>>>>>"), true},
        {QByteArrayLiteral("caf\xe9\n<<<<<<< HEAD\nna\xefve\n>>>>>>> side\n"), true},
        {QByteArrayLiteral("\xff\xfe\x00\n<<<<<<< after a zero byte\n>>>>>>> still counts\n"), true},
        {QByteArrayLiteral(">>>>>>> side\n<<<<<<< HEAD\n"), false},
        {QByteArrayLiteral("  <<<<<<< indented\n  >>>>>>> indented\n"), false},
        {QByteArrayLiteral("<<<<<< six\n>>>>>>> seven\n"), false},
        {QByteArrayLiteral("<<<<<<< opened and never closed\n=======\n"), false},
        {QByteArrayLiteral("text <<<<<<< in the middle\n>>>>>>> closing\n"), false},
        {QByteArrayLiteral(""), false},
    };
    for (const auto& [contents, conflicted] : cases)
        EXPECT_EQ(holdsConflictMarkers(contents), conflicted) << contents.toStdString();
}

TEST(GitFirstCommit, TheFirstCommitHasNoParentAndAddsEveryFile)
{
    // Does without the fixture, whose repository already has a commit. Naming the branch at init
    // keeps the result independent of the machine's default branch name.
    TemporaryFolder folder;
    const QString repository = folder.makeFolder(qs("repo"));
    testsupport::runGit({qs("init"), qs("-q"), qs("-b"), qs("main"), repository});

    folder.writeFile(qs("repo/README.md"), "hello\n");
    folder.writeFile(qs("repo/src/main.c"), "int main;\n");
    // An empty path list means the whole working tree, including files Git has not tracked yet.
    const GitCommitResult result = LibGit2Repository::commit(repository, {}, qs("Start"), qs("A"), qs("a@example.com"));
    EXPECT_EQ(result.commit.parentCount, 0);
    EXPECT_EQ(result.commit.sha, git(repository, {qs("rev-parse"), qs("HEAD")}).trimmed());
    EXPECT_EQ(result.commit.message, qs("Start"));
    EXPECT_EQ(result.branch, qs("main"));
    // A fixed width of 80 keeps Git's summary, and so the comparison, independent of the terminal.
    EXPECT_EQ(result.stat, git(repository, {qs("diff"), qs("--stat=80"), emptyTree, qs("HEAD")}));
    EXPECT_EQ(git(repository, {qs("status"), qs("--porcelain")}), QString());
}

TEST(GitFirstCommit, AnEmptyIndexHasNothingToCommit)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, qs("repo"));
    try {
        LibGit2Repository::commit(repository, {}, qs("Nothing"), qs("A"), qs("a@example.com"));
        FAIL() << "an empty first commit";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::nothingToCommit());
    }
}

TEST_F(GitCommit, NamedPathsAreCommittedAloneAndDeletionsAreRecorded)
{
    write("a.txt", "a\n");
    write("b.txt", "b\n");
    gittesting::commitAll(repository, qs("Two files"));
    write("a.txt", "a changed\n");
    write("b.txt", "b changed\n");

    // Both files are modified, but naming a.txt leaves b.txt as an unstaged change, which the
    // status shows with M in the second column.
    const GitCommitResult result = commit({qs("a.txt")}, qs("Change a"));
    EXPECT_EQ(output(qs("show --name-only --format= HEAD")), qs("a.txt"));
    EXPECT_EQ(porcelainStatus(), qs(" M b.txt\n"));
    // One replaced line counts as one insertion and one deletion, hence "2 +-".
    EXPECT_EQ(result.stat, qs(" a.txt | 2 +-\n 1 file changed, 1 insertion(+), 1 deletion(-)\n"));

    // Removed from disk without telling Git: a commit without paths has to notice the missing file
    // and stage its deletion itself.
    QFile::remove(folder.filePath(qs("repo/b.txt")));
    commit({}, qs("Remove b"));
    EXPECT_EQ(output(qs("show --name-status --format= HEAD")), qs("D\tb.txt"));
    EXPECT_EQ(porcelainStatus(), QString());
}

TEST_F(GitCommit, NothingChangedSinceHeadIsNothingToCommit)
{
    // Relies on the fixture's commit holding README.md with these same bytes. The file is
    // rewritten, yet the resulting tree equals HEAD's.
    write("README.md", "hello\n");
    const QString before = output(qs("rev-parse HEAD"));
    try {
        commit({}, qs("Same again"));
        FAIL() << "a commit identical to HEAD";
    } catch (const GitError& error) {
        EXPECT_EQ(error, GitError::nothingToCommit());
    }
    EXPECT_EQ(output(qs("rev-parse HEAD")), before);
}

TEST_F(GitCommit, TheRepositorysConfiguredIdentityWinsOverTheOneGiven)
{
    // Held until the test ends, because the first commit expects no configured identity to be in
    // view, which a name set on the machine itself could upset.
    const gittesting::OutsideConfigurationHidden hidden(folder.makeFolder(qs("no-configuration")));
    write("a.txt", "a\n");
    const GitCommitResult given = commit({}, qs("As the agent"));
    EXPECT_EQ(given.commit.authorName, qs("Agent"));
    // Prints author name and email, then those of the committer: the one identity has to fill both
    // roles.
    EXPECT_EQ(output(qs("log -1 --format=%an|%ae|%cn|%ce")), qs("Agent|agent@example.com|Agent|agent@example.com"));

    run(qs("config user.name Configured"));
    run(qs("config user.email configured@example.com"));
    write("b.txt", "b\n");
    commit({}, qs("As configured"));
    EXPECT_EQ(output(qs("log -1 --format=%an|%ae|%cn|%ce")),
              qs("Configured|configured@example.com|Configured|configured@example.com"));
}

TEST_F(GitCommit, AnotherUnfinishedOperationRefusesTheCommit)
{
    write("a.txt", "a\n");
    gittesting::commitAll(repository, qs("Add a"));
    // The revert applies cleanly but stays uncommitted, so the repository is in the middle of an
    // operation without any conflict.
    run(qs("revert --no-commit HEAD"));
    EXPECT_EQ(refusalOf([&] { commit({}, qs("On top")); }),
              qs("A revert is in progress; committing on top of it would record the wrong parents."));
}

TEST_F(GitMergeCommit, NamedPathsAreRefusedDuringAMergeBeforeAnythingIsStaged)
{
    write("a.txt", "resolved\n");
    EXPECT_EQ(refusalOf([&] { commit({qs("a.txt")}, qs("Part of it")); }),
              qs("A merge is in progress, and it has to be committed whole: leave paths out."));
    // Had a.txt been staged before the refusal, it would be missing from this list.
    EXPECT_EQ(unmergedPaths(), qs("a.txt\ngone.txt\nlatin.txt"));
}

TEST_F(GitMergeCommit, FilesWithConflictMarkersBlockTheMergeCommitWhateverTheirEncoding)
{
    write("a.txt", "resolved\n");
    write("gone.txt", "resolved\n");
    // The byte e9 stands for an accented letter in Latin-1 but is not valid UTF-8 here, so a
    // search that depended on decoding the file could miss the markers after it.
    write("latin.txt", "caf\xe9\n<<<<<<< HEAD\nmain\n=======\nside\n>>>>>>> side\n");
    EXPECT_EQ(refusalOf([&] { commit({}, qs("Merge side")); }),
              qs("These files still contain conflict markers: latin.txt. Resolve them before committing the merge."));
    // Even the two resolved files are still unmerged: the markers are looked for before any file
    // is staged.
    EXPECT_EQ(unmergedPaths(), qs("a.txt\ngone.txt\nlatin.txt"));
    // The merge is still open, so the commit can be tried again once the last file is resolved.
    EXPECT_TRUE(QFile::exists(folder.filePath(qs("repo/.git/MERGE_HEAD"))));
}

TEST_F(GitMergeCommit, ResolvedFilesMakeAMergeCommitWithEveryParent)
{
    // Nothing has been edited since the merge stopped, so all three files hold the markers Git
    // wrote.
    EXPECT_EQ(refusalOf([&] { commit({}, qs("Too early")); }),
              qs("These files still contain conflict markers: a.txt, gone.txt, latin.txt. "
                 "Resolve them before committing the merge."));

    // Both tips are read now because the commit moves HEAD on, and the old main tip has to turn up
    // as its first parent.
    const QString mainTip = output(qs("rev-parse HEAD"));
    const QString sideTip = output(qs("rev-parse side"));
    write("a.txt", "resolved\n");
    write("latin.txt", "caf\xe9\n  <<<<<<< indented, so not a marker\n  >>>>>>> indented\n");
    // Deleting a conflicted file is a valid resolution too: the file has to leave the index, not
    // come back.
    QFile::remove(folder.filePath(qs("repo/gone.txt")));

    const GitCommitResult result = commit({}, qs("Merge side"));
    EXPECT_EQ(result.commit.parentCount, 2);
    EXPECT_EQ(result.branch, qs("main"));
    // Git prints the commit followed by its parents in order: the branch merged into comes first,
    // the merged one second.
    EXPECT_EQ(output(qs("rev-list --parents -n 1 HEAD")), result.commit.sha + u' ' + mainTip + u' ' + sideTip);
    // The summary of a merge is taken against its first parent, so it shows what the merge brought
    // to main.
    EXPECT_EQ(result.stat, git(repository, {qs("diff"), qs("--stat=80"), mainTip, qs("HEAD")}));
    EXPECT_FALSE(QFile::exists(folder.filePath(qs("repo/.git/MERGE_HEAD"))));
    EXPECT_EQ(output(qs("ls-files")), qs("README.md\na.txt\nlatin.txt"));
    EXPECT_EQ(porcelainStatus(), QString());
}

TEST_F(GitCommit, IgnoredFilesStayOutUnlessAlreadyTracked)
{
    write("tracked.log", "v1\n");
    gittesting::commitAll(repository, qs("Track a log"));
    write(".gitignore", "*.log\n");
    // Matches the new ignore pattern but is already in the index, and ignore rules don't apply to
    // tracked files. debug.log matches as well and was never added, so it stays out.
    write("tracked.log", "v2\n");
    write("debug.log", "noise\n");

    commit({}, qs("Ignore logs"));
    EXPECT_EQ(output(qs("show --name-only --format= HEAD")), qs(".gitignore\ntracked.log"));
    EXPECT_EQ(output(qs("ls-files")), qs(".gitignore\nREADME.md\ntracked.log"));
}

TEST_F(GitCommit, ACommitOnADetachedHeadGoesOnNoBranch)
{
    // HEAD now names the same commit as main but no longer follows the branch, so a commit moves
    // HEAD while main stays put.
    run(qs("switch -q --detach HEAD"));
    const QString mainBefore = output(qs("rev-parse main"));
    write("a.txt", "a\n");
    const GitCommitResult result = commit({}, qs("Detached work"));
    EXPECT_EQ(result.branch, std::nullopt);
    EXPECT_EQ(output(qs("rev-parse HEAD")), result.commit.sha);
    EXPECT_EQ(output(qs("rev-parse main")), mainBefore);
}

#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryRestore.h"
#include "Git/RepositoryWriteConfinement.h"
#include "GitTesting.h"

#include "DecoyFolder.h"
#include "FolderLinkSwapper.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using testsupport::TemporaryFolder;

namespace {

// A repository whose HEAD holds a.txt, docs/b.txt and notes.md.
class GitRestore : public ::testing::Test {
protected:
    GitRestore()
    {
        repository = gittesting::repositoryWithCommit(folder, qs("repo"));
        write("a.txt", "a\n");
        write("docs/b.txt", "b\n");
        write("notes.md", "notes\n");
        gittesting::commitAll(repository, qs("Files"));
    }

    QString porcelainStatus() const { return git(repository, {qs("status"), qs("--porcelain")}); }
    void write(const char* path, const QByteArray& contents) const { folder.writeFile(qs("repo/") + qs(path), contents); }
    QByteArray read(const char* path) const { return folder.readFile(qs("repo/") + qs(path)); }
    void remove(const char* path) const { QFile::remove(folder.filePath(qs("repo/") + qs(path))); }
    void stage(const char* path) const { git(repository, {qs("add"), qs(path)}); }
    void restore(const QStringList& paths) const { LibGit2Repository::restore(repository, paths); }

    TemporaryFolder folder;
    QString repository;
};

} // namespace

TEST(GitRestoreWithoutCommits, EveryRestoreFailsWithNoCommits)
{
    TemporaryFolder folder;
    const QString repository = testsupport::initRepository(folder, qs("repo"));
    folder.writeFile(qs("repo/a.txt"), "a\n");
    for (const QStringList& paths : {QStringList(), QStringList{qs("a.txt")}}) {
        try {
            LibGit2Repository::restore(repository, paths);
            ADD_FAILURE() << "restored without commits: " << qPrintable(paths.join(u' '));
        } catch (const GitError& error) {
            EXPECT_EQ(error, GitError::noCommits());
        }
    }
    EXPECT_EQ(folder.readFile(qs("repo/a.txt")), "a\n");
}

TEST_F(GitRestore, NamedPathsReturnToHeadStagedOrNotAndOthersKeepTheirEdits)
{
    write("a.txt", "edited and staged\n");
    stage("a.txt");
    remove("docs/b.txt");
    write("notes.md", "my notes\n");

    restore({qs("a.txt"), qs("docs/b.txt")});
    EXPECT_EQ(read("a.txt"), "a\n");
    EXPECT_EQ(read("docs/b.txt"), "b\n");
    EXPECT_EQ(read("notes.md"), "my notes\n");
    EXPECT_EQ(porcelainStatus(), qs(" M notes.md\n"));
}

TEST_F(GitRestore, AStagedNewFileIsUnstagedButKept)
{
    write("new.txt", "new\n");
    stage("new.txt");
    restore({qs("new.txt")});
    EXPECT_EQ(read("new.txt"), "new\n");
    EXPECT_EQ(porcelainStatus(), qs("?? new.txt\n"));
}

TEST_F(GitRestore, APatternRestoresEveryTrackedFileThatMatches)
{
    write("a.txt", "edited\n");
    write("docs/b.txt", "edited\n");
    write("notes.md", "edited\n");
    write("untracked.txt", "mine\n");

    restore({qs("*.txt")});
    EXPECT_EQ(read("a.txt"), "a\n");
    EXPECT_EQ(read("docs/b.txt"), "b\n");
    EXPECT_EQ(read("notes.md"), "edited\n");
    EXPECT_EQ(read("untracked.txt"), "mine\n");
    EXPECT_EQ(porcelainStatus(), qs(" M notes.md\n?? untracked.txt\n"));
}

TEST_F(GitRestore, TheWholeTreeReturnsToHeadAndUntrackedAndStagedNewFilesStay)
{
    write("a.txt", "edited\n");
    write("docs/b.txt", "staged\n");
    stage("docs/b.txt");
    remove("notes.md");
    write("new.txt", "staged new\n");
    stage("new.txt");
    write("untracked/file.txt", "mine\n");

    restore({});
    EXPECT_EQ(read("a.txt"), "a\n");
    EXPECT_EQ(read("docs/b.txt"), "b\n");
    EXPECT_EQ(read("notes.md"), "notes\n");
    EXPECT_EQ(read("untracked/file.txt"), "mine\n");
    EXPECT_EQ(read("new.txt"), "staged new\n");
    EXPECT_EQ(porcelainStatus(), qs("?? new.txt\n?? untracked/\n"));
    EXPECT_EQ(git(repository, {qs("diff"), qs("--cached"), qs("--name-only")}), QString());
    EXPECT_EQ(git(repository, {qs("rev-parse"), qs("HEAD:a.txt")}),
              git(repository, {qs("hash-object"), folder.filePath(qs("repo/a.txt"))}));
}

TEST_F(GitRestore, TheWholeTreeRestoredDuringAMergeEndsItWithTheFilesItAdded)
{
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("side")});
    write("a.txt", "side\n");
    write("added.txt", "from side\n");
    gittesting::commitAll(repository, qs("Side"));
    git(repository, {qs("switch"), qs("-q"), qs("main")});
    write("a.txt", "main\n");
    gittesting::commitAll(repository, qs("Main"));
    EXPECT_THROW(git(repository, {qs("merge"), qs("-q"), qs("side")}), std::runtime_error);
    ASSERT_TRUE(folder.exists(qs("repo/added.txt")));

    restore({});
    EXPECT_EQ(read("a.txt"), "main\n");
    EXPECT_FALSE(folder.exists(qs("repo/added.txt")));
    EXPECT_FALSE(folder.exists(qs("repo/.git/MERGE_HEAD")));
    EXPECT_EQ(porcelainStatus(), QString());
}

// A folder of the repository swapped for a link to a copy of it outside, over
// and over, as an agent's background command could: the restores write the
// repository's own files or fail, and never write where the link leads.
TEST_F(GitRestore, ARestoreNeverWritesWhereASwappedInFolderLeads)
{
    if (!RepositoryWriteConfinement::isAvailable())
        GTEST_SKIP() << "this kernel cannot confine a thread's writes (no Landlock)";
    write("docs/b.txt", "edited\n");
    const testsupport::DecoyFolder decoy(folder.filePath(qs("repo/docs")), folder.filePath(qs("decoy")));
    for (const auto way : {testsupport::FolderLinkSwapper::Way::exchange, testsupport::FolderLinkSwapper::Way::moveAndLink}) {
        testsupport::FolderLinkSwapper swapper(folder.filePath(qs("repo/docs")), decoy.path(), way);
        for (int call = 0; call < 150; ++call) {
            try {
                restore({qs("docs/b.txt")});
            } catch (const std::exception&) {
                // Refused while the link stood in the folder's place.
            }
        }
        ASSERT_TRUE(swapper.stop());
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(decoy.changes(), QStringList());
}

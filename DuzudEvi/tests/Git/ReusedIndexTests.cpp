/*
 * Checks that a git_index is lent to one holder at a time and reused across repository handles,
 * and that a reused one gives way when the index file on disk changes or vanishes. The first test
 * holds ReusedIndex objects directly and compares their pointers. The second drives the same rule
 * through status(), altering the index with git and then deleting it between calls.
 */
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "Git/ReusedIndex.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace duzudevi::LibGit2Repository;
using testsupport::TemporaryFolder;

TEST(ReusedIndex, AnIndexGoesToOneOperationAtATimeAndComesBackForTheNext)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    const RepositoryHandle first = openRepository(repository);
    const RepositoryHandle second = openRepository(repository);
    git_index* kept = nullptr;
    {
        const ReusedIndex one(first.get());
        {
            // Nested inside the life of `one`, so both are out at once and `other` is handed back
            // first.
            const ReusedIndex other(second.get());
            EXPECT_NE(one.get(), other.get());
        }
        // The last one handed back is kept.
        kept = one.get();
    }
    const RepositoryHandle third = openRepository(repository);
    const ReusedIndex again(third.get());
    EXPECT_EQ(again.get(), kept);
    // The single entry is the committed README.md, so the index came back with its contents.
    EXPECT_EQ(git_index_entrycount(again.get()), size_t(1));
}

TEST(ReusedIndex, AChangedOrMissingIndexFileIsReadAgain)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    // Reads the index once before it changes, so that later calls could meet an outdated one.
    EXPECT_TRUE(LibGit2Repository::status(repository).isClean());

    folder.writeFile(QStringLiteral("repo/added.txt"), "added\n");
    gittesting::git(repository, {QStringLiteral("add"), QStringLiteral("added.txt")});
    const GitStatus staged = LibGit2Repository::status(repository);
    ASSERT_EQ(staged.staged.size(), size_t(1));
    EXPECT_EQ(staged.staged.front().path, QStringLiteral("added.txt"));

    // Without an index file nothing is staged from what the kept index held.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("repo/.git/index"))));
    const GitStatus noIndex = LibGit2Repository::status(repository);
    ASSERT_EQ(noIndex.staged.size(), size_t(1));
    EXPECT_EQ(noIndex.staged.front().kind, GitChangeKind::deleted);
    EXPECT_EQ(noIndex.staged.front().path, QStringLiteral("README.md"));
    // README.md counts twice: HEAD has it but the index does not, so it is a staged deletion,
    // while the file still on disk is untracked.
    EXPECT_EQ(noIndex.untracked, (QStringList{QStringLiteral("README.md"), QStringLiteral("added.txt")}));
}

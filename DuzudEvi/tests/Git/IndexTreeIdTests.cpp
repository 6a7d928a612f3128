/*
 * Compares the tree id worked out from an index in memory with the id git itself gives when it
 * writes that index as a tree, and checks whether the index is found equal to HEAD's tree. The
 * helpers open the repository afresh on each call, so they see what the git commands in between
 * left in the index file. The fixture commits a tree that is awkward to sort, and its tests then
 * change the index step by step. A separate test covers a repository without a commit.
 */
#include "Git/IndexTreeId.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "Git/LibGit2RepositoryStatus.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using testsupport::TemporaryFolder;

namespace {

QString idText(const git_oid& id)
{
    // The extra byte is for the terminating zero that git_oid_tostr writes after the hex digits.
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(text, sizeof text, &id);
    return QString::fromLatin1(text);
}

// The id worked out from the repository's index, as hex; empty for none.
QString indexTreeText(const QString& repository)
{
    const LibGit2Repository::RepositoryHandle opened = LibGit2Repository::openRepository(repository);
    const LibGit2Repository::IndexHandle index = LibGit2Repository::repositoryIndex(opened.get());
    const std::optional<git_oid> id = LibGit2Repository::indexTreeId(index.get());
    return id ? idText(*id) : QString();
}

// Passes the head tree on even where there is no commit to take it from; the answer is then
// expected to be false.
bool headMatchesIndex(const QString& repository)
{
    const LibGit2Repository::RepositoryHandle opened = LibGit2Repository::openRepository(repository);
    const LibGit2Repository::IndexHandle index = LibGit2Repository::repositoryIndex(opened.get());
    const LibGit2Repository::TreeHandle head = LibGit2Repository::headTree(opened.get());
    return LibGit2Repository::treeMatchesIndex(head.get(), index.get());
}

// Git builds the tree from the index without making a commit, which gives an expected id
// independent of the code under test.
QString writtenTree(const QString& repository)
{
    return git(repository, {QStringLiteral("write-tree")}).trimmed();
}

// Names whose order differs between a plain sort and a tree's ("a/" sorts
// after "a-b" and "a.c" but before "a0"), nested folders, an executable, a
// link and a submodule.
class TrickyTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each file holds its own path as text, so two entries that change places also change the
        // id.
        for (const char* path : {"a-b", "a.c", "a/x.txt", "a/b/c/d.txt", "a0", "a/b.txt", "z/y/x/w.txt", "tool.sh"})
            folder.writeFile(QStringLiteral("repo/") + QString::fromUtf8(path), QByteArray(path) + "\n");
        ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("repo/tool.sh")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::link(QStringLiteral("a/x.txt"), folder.filePath(QStringLiteral("repo/link"))));
        git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
        // Mode 160000 marks a submodule entry; --cacheinfo puts it in the index directly, with
        // HEAD's id as its commit and no folder on disk.
        git(repository, {QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
                         QStringLiteral("160000,") + git(repository, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed()
                             + QStringLiteral(",a/sub")});
        gittesting::commit(repository, {QStringLiteral("-m"), QStringLiteral("Tricky")});
    }

    TemporaryFolder folder;
    // Declared after folder because its initializer uses it, and members are initialized in the
    // order of their declaration.
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
};

} // namespace

TEST_F(TrickyTree, TheIdIsTheTreeGitWrites)
{
    EXPECT_EQ(indexTreeText(repository), writtenTree(repository));
    EXPECT_TRUE(headMatchesIndex(repository));

    // Each way the index can come to differ from HEAD, one after another:
    // content deep down, a mode, a removed file, a new one.
    folder.writeFile(QStringLiteral("repo/a/b/c/d.txt"), "edited\n");
    folder.writeFile(QStringLiteral("repo/a/b/new.txt"), "new\n");
    const QStringList changes[] = {
        {QStringLiteral("add"), QStringLiteral("a/b/c/d.txt")},
        {QStringLiteral("update-index"), QStringLiteral("--chmod=+x"), QStringLiteral("a/b.txt")},
        {QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("--cached"), QStringLiteral("a0")},
        {QStringLiteral("add"), QStringLiteral("a/b/new.txt")},
    };
    // Nothing is committed between the changes, so they add up and HEAD differs from the index
    // after each one.
    for (const QStringList& change : changes) {
        git(repository, change);
        EXPECT_EQ(indexTreeText(repository), writtenTree(repository)) << change.join(u' ').toStdString();
        EXPECT_FALSE(headMatchesIndex(repository)) << change.join(u' ').toStdString();
    }
    const GitStatus status = LibGit2Repository::status(repository);
    // The edited d.txt, the new mode of b.txt, the removed a0 and the added new.txt make four.
    EXPECT_EQ(status.staged.size(), size_t(4));
}

TEST_F(TrickyTree, AFileOnlyMeantToBeAddedProvesNothing)
{
    folder.writeFile(QStringLiteral("repo/a/later.txt"), "later\n");
    // With -N the index gets the path but no content, so no tree id can stand for it and the text
    // is empty.
    git(repository, {QStringLiteral("add"), QStringLiteral("-N"), QStringLiteral("a/later.txt")});
    EXPECT_EQ(indexTreeText(repository), QString());
    EXPECT_FALSE(headMatchesIndex(repository));
}

TEST(IndexTreeId, AnUnbornHeadMatchesNoIndex)
{
    TemporaryFolder folder;
    const QString repository = folder.makeFolder(QStringLiteral("repo"));
    testsupport::runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main"), repository});
    folder.writeFile(QStringLiteral("repo/first.txt"), "first\n");
    git(repository, {QStringLiteral("add"), QStringLiteral("first.txt")});
    // The index has a tree id before the first commit; it is HEAD that has no tree to compare
    // with.
    EXPECT_EQ(indexTreeText(repository), writtenTree(repository));
    EXPECT_FALSE(headMatchesIndex(repository));
    EXPECT_EQ(LibGit2Repository::status(repository).staged.size(), size_t(1));
}

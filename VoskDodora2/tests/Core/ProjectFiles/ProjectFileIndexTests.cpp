/*
 * Tests ProjectFileIndex::build, which walks a whole project and returns a flat, sorted list with
 * a folded search text for each entry. The tests fill a temporary tree and compare relative paths
 * in order, which checks both what the walk skips and how it sorts. The walk can be stopped
 * through a cancellation token.
 */
#include "Core/ProjectFiles/ProjectFileIndex.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/Paths.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_index_tests {
namespace {

QStringList pathsOf(const std::vector<ProjectFileSearchResult>& index)
{
    QStringList paths;
    for (const ProjectFileSearchResult& result : index)
        paths.append(result.relativePath);
    return paths;
}

struct Tree {
    // Canonical, so that the urls in the index can be compared with paths built from root.
    Tree() { root = *duzudevi::Paths::canonical(temporary.makeFolder("project")); }

    void write(const QString& relative, const QByteArray& bytes = "x") const
    {
        temporary.writeFile("project/" + relative, bytes);
    }

    testsupport::TemporaryFolder temporary;
    QString root;
};

TEST(ProjectFileIndex, WalksEverythingButPrunedFoldersFoldersFirst)
{
    Tree tree;
    tree.write("a/b/node_modules/x.js");
    tree.write("a/b/c.js", "abc");
    tree.write("a/.hidden/deep/.env");
    tree.write(".git/HEAD");
    tree.write("src/.build/out.o");
    tree.write("web/index.js");
    tree.write("app/index.js");
    const std::vector<ProjectFileSearchResult> index = ProjectFileIndex::build(tree.root);
    // Within folders and within files, entries sort by their own name, not their path: .hidden, a,
    // app, b, deep, src, web. The two index.js files tie, and their paths decide. src is listed
    // although all it holds is pruned.
    EXPECT_EQ(pathsOf(index), (QStringList{"a/.hidden", "a", "app", "a/b", "a/.hidden/deep", "src", "web",
                                           "a/.hidden/deep/.env", "a/b/c.js", "app/index.js", "web/index.js"}));
    // Seven folders take positions 0 to 6 and .env takes 7, which puts c.js at 8.
    const ProjectFileSearchResult& file = index.at(8);
    EXPECT_EQ(file.url, tree.root + "/a/b/c.js");
    EXPECT_FALSE(file.isDirectory);
    EXPECT_EQ(file.byteCount, 3);
    EXPECT_EQ(file.normalizedSearchText, "c.js a/b/c.js");
    EXPECT_EQ(index.at(0).byteCount, std::nullopt);
}

TEST(ProjectFileIndex, NamesAreFoldedAndOrderedByNumberAndCase)
{
    Tree tree;
    for (const char* name : {"file10.txt", "File2.txt", "b.txt", "A.txt"})
        tree.write(name);
    tree.write(QStringLiteral("Cafe\u0301/Me\u0301nu.md"));
    const std::vector<ProjectFileSearchResult> index = ProjectFileIndex::build(tree.root);
    EXPECT_EQ(pathsOf(index), (QStringList{QStringLiteral("Cafe\u0301"), "A.txt", "b.txt", "File2.txt", "file10.txt",
                                           QStringLiteral("Cafe\u0301/Me\u0301nu.md")}));
    // The search text is the name, a space and the relative path, with accents and case removed.
    // relativePath itself keeps the spelling on disk.
    EXPECT_EQ(index.back().normalizedSearchText, "menu.md cafe/menu.md");
}

TEST(ProjectFileIndex, LinksAreNotFollowedAndNothingOutsideIsWalked)
{
    Tree tree;
    tree.write("src/main.c");
    tree.temporary.writeFile("outside/secret.txt", "secret");
    const QString outside = *duzudevi::Paths::canonical(tree.temporary.filePath("outside"));
    ASSERT_TRUE(QFile::link(outside, tree.root + "/out"));
    ASSERT_TRUE(QFile::link(tree.root + "/src", tree.root + "/src-link"));
    // Leads back to the root, so a walk that followed it would go round without end. Links are not
    // listed either, even src-link, whose target is inside the project.
    ASSERT_TRUE(QFile::link(tree.root, tree.root + "/src/loop"));
    EXPECT_EQ(pathsOf(ProjectFileIndex::build(tree.root)), (QStringList{"src", "src/main.c"}));
}

TEST(ProjectFileIndex, AMissingRootGivesAnEmptyIndexAndCancellingStopsTheWalk)
{
    Tree tree;
    tree.write("a.txt");
    // A root that is missing, or that is a file, gives an empty index and no exception.
    EXPECT_TRUE(ProjectFileIndex::build(tree.root + "/missing").empty());
    EXPECT_TRUE(ProjectFileIndex::build(tree.root + "/a.txt").empty());
    duzudevi::CancellationToken cancelled;
    // Cancelled before the walk begins, so the result does not depend on timing. Throwing keeps a
    // partial index from being taken for a full one.
    cancelled.cancel();
    EXPECT_THROW(ProjectFileIndex::build(tree.root, cancelled), duzudevi::CancelledError);
}

} // namespace
} // namespace vosk::project_file_index_tests

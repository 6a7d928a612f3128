/*
 * Pins down how Paths treats path text and links on disk. The first three tests use made-up paths
 * and check text rules alone, while the last two build real folders and links in a temporary
 * folder. Their expected values reuse that folder's paths unchanged, so its own path must already
 * be free of links.
 */
#include "Foundation/Paths.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

TEST(Paths, StandardizeIsLexical)
{
    // A ".." cancels the name before it, and at "/" it is dropped. In "a/../../b" the first ".."
    // uses up "a", so the second has to stay: "../b".
    const std::pair<const char*, const char*> cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"/a/b/", "/a/b"},
        {"/", "/"},
        {"/../x", "/x"},
        {"//a//b", "/a/b"},
        {"a/../../b", "../b"},
        {"./", "."},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Paths::standardized(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST(Paths, TheExtensionIsWhatFollowsTheLastDotOfTheName)
{
    // Only the last name counts, so the dot in "/p.d/readme" is ignored, and a closing slash is
    // dropped first. A dot that starts the name begins no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Notes.MD", "MD"}, {"archive.tar.gz", "gz"}, {"/p/.env", ""},      {"/p/.config.json", "json"},
        {"Makefile", ""},      {"/p/file.", ""},         {"/p.d/readme", ""}, {"/p/App.app/", "app"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Paths::pathExtension(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST(Paths, ContainmentNeedsTheSlashBoundary)
{
    EXPECT_TRUE(Paths::contains("/a/b", "/a/b"));
    EXPECT_TRUE(Paths::contains("/a/b", "/a/b/c"));
    EXPECT_FALSE(Paths::contains("/a/b", "/a/bc"));
    EXPECT_FALSE(Paths::contains("/a/b/c", "/a/b"));
    EXPECT_TRUE(Paths::contains("/", "/etc"));
    EXPECT_EQ(Paths::relativeInside("/a/b", "/a/b/c/d"), QString("c/d"));
    // An empty string means the folder itself; nullopt means outside. Callers must keep the two
    // apart.
    EXPECT_EQ(Paths::relativeInside("/a/b", "/a/b"), QString(""));
    EXPECT_EQ(Paths::relativeInside("/a/b", "/a/bc"), std::nullopt);
}

TEST(Paths, CanonicalResolvesThroughTheDeepestExistingAncestor)
{
    testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder("root");
    folder.makeFolder("outside");
    QFile::link(folder.filePath("outside"), folder.filePath("root/escape"));
    QFile::link(folder.filePath("missing-target"), folder.filePath("root/dangling"));

    // A tail that does not exist yet is kept under the resolved ancestor.
    EXPECT_EQ(Paths::canonical(root + "/new/file.txt"), root + "/new/file.txt");
    // A link out of the root is judged by where it leads.
    EXPECT_EQ(Paths::canonical(root + "/escape/x"), folder.filePath("outside/x"));
    // A dangling link gives nothing, never a path inside the root.
    EXPECT_EQ(Paths::canonical(root + "/dangling"), std::nullopt);
    // The search for an existing ancestor must not step over the broken link and settle on the
    // root.
    EXPECT_EQ(Paths::canonical(root + "/dangling/child"), std::nullopt);
}

TEST(Paths, ResolvedFollowsLinksAndKeepsAMissingTail)
{
    testsupport::TemporaryFolder folder;
    folder.makeFolder("real/sub");
    QFile::link(folder.filePath("real"), folder.filePath("alias"));

    EXPECT_EQ(Paths::resolved(folder.filePath("alias/sub")), folder.filePath("real/sub"));
    // The path shrinks to "alias/not-yet"; the link is then followed and the missing name kept.
    EXPECT_EQ(Paths::resolved(folder.filePath("alias/./sub/../not-yet")), folder.filePath("real/not-yet"));
}

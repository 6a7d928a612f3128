/*
 * Runs RepositoryFileWrites on real folders and checks that writing, making folders, renaming and
 * removing stay inside the repository, even where symbolic links lead out of it. The fixture puts
 * the repository and a neighbouring folder into one temporary folder; tests plant links from the
 * first to the second, then list the second to see that nothing arrived or vanished. The calls
 * report a failure as an optional text, so std::nullopt means success. The last test swaps the
 * repository folder for a link while calls are running.
 */
#include "DecoyFolder.h"
#include "FolderLinkSwapper.h"
#include "FolderEntries.h"
#include "TemporaryFolder.h"

#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace duzudevi;

namespace {

using testsupport::entriesOf;

// A repository "repo" and a folder "outside" beside it that nothing may reach.
class RepositoryFileWritesTest : public ::testing::Test {
protected:
    RepositoryFileWritesTest()
    {
        repository = folder.makeFolder("repo");
        outside = folder.makeFolder("outside");
    }

    // Both paths are relative to the temporary folder, so a link inside the repository needs the
    // "repo/" prefix. The parent folders come first because QFile::link does not make them.
    // ASSERT_TRUE returns from this helper only: after a failed link the test is marked as failed
    // but runs on.
    void link(const QString& target, const QString& linkPath) const
    {
        QDir().mkpath(QFileInfo(folder.filePath(linkPath)).path());
        ASSERT_TRUE(QFile::link(folder.filePath(target), folder.filePath(linkPath)));
    }

    testsupport::TemporaryFolder folder;
    QString repository;
    QString outside;
};

TEST_F(RepositoryFileWritesTest, AFileIsMadeWithItsFoldersAndReplacedInPlace)
{
    EXPECT_EQ(RepositoryFileWrites::writeFile(repository, "src/deep/a.js", "one"), std::nullopt);
    EXPECT_EQ(folder.readFile("repo/src/deep/a.js"), "one");
    EXPECT_EQ(RepositoryFileWrites::writeFile(repository, "src/deep/a.js", "two"), std::nullopt);
    EXPECT_EQ(folder.readFile("repo/src/deep/a.js"), "two");
    // A temporary file left beside a.js by either write would show up here.
    EXPECT_EQ(entriesOf(repository + "/src/deep"), QStringList{"a.js"});
}

TEST_F(RepositoryFileWritesTest, PathsThatLeaveTheRepositoryAreRefusedBeforeAnythingIsWritten)
{
    // "src/../../outside/a" goes down once and up twice, so it ends beside the repository. "./a"
    // and the empty path do not lead out, yet get the same refusal.
    for (const QString& path : {QString("../outside/a"), QString("src/../../outside/a"), QString("/etc/a"),
                                QString("./a"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(RepositoryFileWrites::writeFile(repository, path, "x"),
                  path + " lies outside the repository " + repository);
        EXPECT_EQ(RepositoryFileWrites::makeFolders(repository, path), path + " lies outside the repository " + repository);
    }
    EXPECT_EQ(RepositoryFileWrites::writeFile(folder.filePath("missing"), "a", "x"),
              "The repository folder " + folder.filePath("missing") + " does not exist");
    EXPECT_EQ(entriesOf(outside), QStringList());
    EXPECT_EQ(entriesOf(repository), QStringList());
}

TEST_F(RepositoryFileWritesTest, ALinkedFolderOnTheWayFailsTheWriteAndTheTargetStaysEmpty)
{
    link("outside", "repo/src");
    // Here assets is a real folder and only models is a link, so looking at the first folder of
    // the path alone would miss it.
    link("outside", "repo/assets/models");
    for (const char* path : {"src/a.js", "src/new/a.js", "assets/models/a.glb"}) {
        SCOPED_TRACE(path);
        const std::optional<QString> failure = RepositoryFileWrites::writeFile(repository, path, "x");
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->endsWith("goes through a symbolic link, so nothing was written there")) << failure->toStdString();
        // For "src/a.js" this asks for "src", the link itself: a link to a folder does not pass as
        // a folder that already exists.
        EXPECT_NE(RepositoryFileWrites::makeFolders(repository, QFileInfo(path).path()), std::nullopt);
    }
    EXPECT_EQ(entriesOf(outside), QStringList());
}

TEST_F(RepositoryFileWritesTest, ALinkAtTheNameIsRefusedAndRemovedOrRenamedAsALink)
{
    folder.writeFile("outside/theirs", "theirs");
    link("outside/theirs", "repo/a");
    // This message has the canonical repository path, while the refusals of outside paths quote
    // the path as it was passed in. The two differ when the temporary folder is itself reached
    // through a link.
    EXPECT_EQ(RepositoryFileWrites::writeFile(repository, "a", "mine"),
              QFileInfo(repository).canonicalFilePath() + "/a is a symbolic link, which is not written through");
    EXPECT_EQ(folder.readFile("outside/theirs"), "theirs");

    // A rename onto it replaces the link itself.
    folder.writeFile("repo/b", "mine");
    EXPECT_EQ(RepositoryFileWrites::rename(repository, "b", "a", true), std::nullopt);
    EXPECT_FALSE(QFileInfo(repository + "/a").isSymLink());
    EXPECT_EQ(folder.readFile("repo/a"), "mine");
    EXPECT_EQ(folder.readFile("outside/theirs"), "theirs");

    link("outside/theirs", "repo/c");
    EXPECT_EQ(RepositoryFileWrites::removeFile(repository, "c"), std::nullopt);
    // QFileInfo::exists follows links and the target still exists, so false means that the link
    // itself is gone.
    EXPECT_FALSE(QFileInfo::exists(repository + "/c"));
    EXPECT_EQ(folder.readFile("outside/theirs"), "theirs");
    EXPECT_EQ(RepositoryFileWrites::removeFile(repository, "c"), std::nullopt) << "a missing file is no failure";
}

TEST_F(RepositoryFileWritesTest, ARenameWithoutReplacingKeepsWhatHasTheName)
{
    folder.writeFile("repo/staged", "new");
    folder.writeFile("repo/taken", "old");
    EXPECT_EQ(RepositoryFileWrites::rename(repository, "staged", "taken", false),
              "Something already exists at " + QFileInfo(repository).canonicalFilePath() + "/taken");
    EXPECT_EQ(folder.readFile("repo/taken"), "old");
    // Success here also shows that the refused rename left "staged" where it was.
    EXPECT_EQ(RepositoryFileWrites::rename(repository, "staged", "free", false), std::nullopt);
    EXPECT_EQ(folder.readFile("repo/free"), "new");
    link("outside", "repo/linked");
    EXPECT_NE(RepositoryFileWrites::rename(repository, "free", "linked/free", false), std::nullopt);
    EXPECT_EQ(entriesOf(outside), QStringList());
}

TEST_F(RepositoryFileWritesTest, ATreeGoesWholeWithItsLinksRemovedAsLinks)
{
    folder.writeFile("outside/theirs", "theirs");
    struct Case {
        const char* name;
        std::function<void()> makeItem;
    };
    const std::vector<Case> cases{
        {"a folder holding links", [this] {
             folder.writeFile("repo/tree/a", "a");
             folder.writeFile("repo/tree/deep/b", "b");
             // A removal that descended through this link would delete "theirs" in the outside
             // folder.
             link("outside", "repo/tree/deep/folder");
             link("outside/theirs", "repo/tree/file");
         }},
        {"a link to a folder", [this] { link("outside", "repo/tree"); }},
        {"a file", [this] { folder.writeFile("repo/tree", "mine"); }},
        {"nothing", [] {}},
    };
    // The cases share one repository and use the same name, so each relies on the removal before
    // it having cleared "tree".
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.makeItem();
        EXPECT_EQ(RepositoryFileWrites::removeTree(repository, "tree"), std::nullopt);
        EXPECT_EQ(entriesOf(repository), QStringList());
        EXPECT_EQ(entriesOf(outside), QStringList{"theirs"});
        EXPECT_EQ(folder.readFile("outside/theirs"), "theirs");
    }
    // Now the link lies on the way to the item instead of being the item, so the removal has to
    // fail rather than take the link away.
    link("outside", "repo/linked");
    EXPECT_NE(RepositoryFileWrites::removeTree(repository, "linked/theirs"), std::nullopt);
    EXPECT_EQ(RepositoryFileWrites::removeTree(repository, "../outside"),
              "../outside lies outside the repository " + repository);
    EXPECT_EQ(entriesOf(outside), QStringList{"theirs"});
}

// A repository inside a project folder can itself be swapped for a link by
// the agent's commands: its folder is never followed, at the look or later.
TEST_F(RepositoryFileWritesTest, ARepositoryFolderThatIsOrBecomesALinkIsNotWrittenThrough)
{
    link("outside", "linked-repo");
    EXPECT_EQ(RepositoryFileWrites::writeFile(folder.filePath("linked-repo"), "a", "x"),
              "The repository folder " + folder.filePath("linked-repo")
                  + " is a symbolic link, which the app does not write through");
    EXPECT_EQ(entriesOf(outside), QStringList());

    ASSERT_EQ(RepositoryFileWrites::writeFile(repository, "src/a.js", "mine"), std::nullopt);
    const testsupport::DecoyFolder decoy(repository, folder.filePath("decoy"));
    for (const auto way : {testsupport::FolderLinkSwapper::Way::exchange, testsupport::FolderLinkSwapper::Way::moveAndLink}) {
        testsupport::FolderLinkSwapper swapper(repository, decoy.path(), way);
        for (int call = 0; call < 200; ++call) {
            // The results are ignored because they depend on where a swap falls between the steps
            // of a call. What counts is that the decoy is unchanged at the end.
            RepositoryFileWrites::writeFile(repository, "src/a.js", "theirs");
            RepositoryFileWrites::writeFile(repository, "b.js", "theirs");
            RepositoryFileWrites::removeFile(repository, "src/a.js");
        }
        // The swapper is stopped before its count is read. A run without a single swap would prove
        // nothing, so it fails.
        ASSERT_TRUE(swapper.stop());
        EXPECT_GT(swapper.swaps(), 0);
    }
    EXPECT_EQ(decoy.changes(), QStringList());
}

} // namespace

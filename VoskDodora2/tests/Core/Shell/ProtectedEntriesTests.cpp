/*
 * Builds small folder trees on disk, scans them with scanProtectedEntries and compares what comes
 * back. The first tests fix which names are found and which roots are scanned; the later ones pass
 * tight limits on entries, time or finds and look at cutShort, the found entries and the log.
 * Tests that read log events set up the capturing logger before they scan.
 */
#include "Core/Shell/ProtectedEntries.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vosk::ShellSessions;

namespace {

// Used where the order of finding is not part of the expectation. Duplicates stay in the list, so
// an entry reported twice still fails the comparison.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST(ProtectedEntriesTest, FindsProtectedFoldersFilesAndLinksWithoutDescendingOrFollowing)
{
    const testsupport::TemporaryFolder folder;
    folder.writeFile("project/.git/config", "x");
    // Only a scan that goes down into the outer ".git" can meet this one, and it would then show
    // up as a fifth entry.
    folder.writeFile("project/.git/modules/lib/.git/config", "inside what is found");
    // In a git worktree ".git" is a file, so the name must match whatever its kind.
    folder.writeFile("project/worktree/.git", "gitdir: ../.git/worktrees/w");
    folder.writeFile("project/a/b/c/.aws/credentials", "k");
    // A match by prefix would wrongly report ".gitignore" and ".github".
    folder.writeFile("project/.gitignore", "build/");
    folder.writeFile("project/.github/workflows/ci.yml", "on: push");
    folder.writeFile("elsewhere/.agents/notes", "n");
    QFile::link(folder.filePath("elsewhere/.agents"), folder.filePath("project/.codex"));
    // Following this link would lead to the ".agents" folder behind it.
    QFile::link(folder.filePath("elsewhere"), folder.filePath("project/linked"));

    const ProtectedEntryScan scan = scanProtectedEntries({folder.filePath("project")});

    EXPECT_EQ(sorted(scan.entries),
              sorted({folder.filePath("project/.git"), folder.filePath("project/worktree/.git"),
                      folder.filePath("project/a/b/c/.aws"), folder.filePath("project/.codex")}));
    EXPECT_FALSE(scan.cutShort);
}

TEST(ProtectedEntriesTest, ScansEveryRootAndSkipsMissingOnes)
{
    const testsupport::TemporaryFolder folder;
    folder.writeFile("one/.git/HEAD", "ref");
    folder.writeFile("two/x/.agents/a", "a");

    const ProtectedEntryScan scan
        = scanProtectedEntries({folder.filePath("one"), folder.filePath("missing"), folder.filePath("two")});

    // Compared unsorted: the finds come in the order of the roots.
    EXPECT_EQ(scan.entries, QStringList({folder.filePath("one/.git"), folder.filePath("two/x/.agents")}));
}

TEST(ProtectedEntriesTest, AScanCutShortByItsLimitIsLogged)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    for (int index = 0; index < 50; ++index)
        folder.writeFile(QString("project/folder%1/file").arg(index), "x");

    const ProtectedEntryScan scan = scanProtectedEntries({folder.filePath("project")}, {20, std::chrono::seconds(10)});

    EXPECT_TRUE(scan.cutShort);
    EXPECT_EQ(scan.visitedEntries, 20);
    const auto events = logger->eventsWithAction("scan_protected_entries");
    // Fatal, because first() needs a list that is not empty.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(events.first().fields.value("visited_entries").toString(), "20");
}

TEST(ProtectedEntriesTest, StopsAtTheMostEntriesItMayFind)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // Five folders with a ".git" each stay far below 1000 entries, so only the limit of 3 finds
    // can cut the scan.
    for (int index = 0; index < 5; ++index)
        folder.writeFile(QString("project/p%1/.git/HEAD").arg(index), "ref");

    const ProtectedEntryScan scan = scanProtectedEntries({folder.filePath("project")}, {1000, std::chrono::seconds(10), 3});

    EXPECT_TRUE(scan.cutShort);
    EXPECT_EQ(scan.entries.size(), 3);
    EXPECT_EQ(logger->eventsWithAction("scan_protected_entries").size(), 1);
}

TEST(ProtectedEntriesTest, EachRootsOwnEntriesSurviveAnyCut)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // With 100 plain files in each root, a walk limited to 5 entries can end before it meets a
    // protected name.
    for (const char* root : {"one", "two"}) {
        for (int index = 0; index < 100; ++index)
            folder.writeFile(QString("%1/file%2").arg(root).arg(index), "x");
    }
    folder.writeFile("one/.git/config", "[core]");
    folder.writeFile("one/.aws", "a file");
    QFile::link(folder.filePath("one"), folder.filePath("two/.codex"));
    folder.writeFile("two/.agents/notes", "n");
    const QStringList ownEntries{folder.filePath("one/.git"), folder.filePath("one/.aws"), folder.filePath("two/.codex"),
                                 folder.filePath("two/.agents")};
    // Each row starves the scan differently; the last allows far more entries than the tree holds,
    // so only the time can run out.
    const std::pair<const char*, ProtectedEntryScanLimits> cuts[] = {
        {"no entry", {0, std::chrono::seconds(10)}},
        {"a few entries", {5, std::chrono::seconds(10)}},
        {"no time", {200'000, std::chrono::milliseconds(0)}},
    };
    for (const auto& [name, limits] : cuts) {
        const ProtectedEntryScan scan = scanProtectedEntries({folder.filePath("one"), folder.filePath("two")}, limits);

        EXPECT_TRUE(scan.cutShort) << name;
        EXPECT_EQ(sorted(scan.entries), sorted(ownEntries)) << name;
    }
}

TEST(ProtectedEntriesTest, AFinishedScanLogsNothing)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    folder.writeFile("project/.git/HEAD", "ref");

    EXPECT_FALSE(scanProtectedEntries({folder.filePath("project")}).cutShort);
    EXPECT_TRUE(logger->eventsWithAction("scan_protected_entries").isEmpty());
}

} // namespace

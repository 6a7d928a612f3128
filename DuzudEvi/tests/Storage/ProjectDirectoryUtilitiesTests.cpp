/*
 * Checks how project folders are listed, removed and copied, using real files and symbolic links
 * in a temporary folder. Removing and copying report failure by throwing FileSystemError, which
 * errorNumberOf turns into an errno value; listing instead logs a warning and returns an empty
 * list. Links need the most care: listing skips them, removing and copying treat them as items of
 * their own, and only the check for copying a folder into itself looks through them.
 */
#include "Storage/FileSystemError.h"
#include "Storage/ProjectDirectoryUtils.h"
#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace duzudevi;

namespace {

using ListedFolder = ProjectDirectoryUtils::ListedFolder;

QStringList names(const std::vector<ListedFolder>& folders)
{
    QStringList result;
    for (const ListedFolder& folder : folders)
        result.append(folder.name);
    return result;
}

// Gives 0 when the work throws nothing. Exceptions of other types pass through and fail the test.
int errorNumberOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const FileSystemError& error) {
        return error.errorNumber();
    }
    return 0;
}

void link(const QString& target, const QString& linkPath)
{
    // A failure here marks the test as failed but returns only from this helper.
    ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
}

} // namespace

TEST(ProjectDirectoryUtils, ListsOnlyVisibleRealFoldersSortedByNameWithTheirCreationDates)
{
    testsupport::TemporaryFolder folder;
    const QString projects = folder.makeFolder("projects");
    // Five seconds of slack, since file times can be coarser than the clock or lag a little behind
    // it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    for (const char* name : {"Zeta", "alpha", "Beta", ".hidden", "with space"})
        folder.makeFolder(QStringLiteral("projects/") + name);
    folder.writeFile("projects/notes.txt", "a file");
    // The link's target is a real folder outside projects, so an entry named "linked" could only
    // come from following the link.
    link(folder.makeFolder("elsewhere"), projects + "/linked");

    const std::vector<ListedFolder> listed = ProjectDirectoryUtils::projectFolders(projects);
    // Capitals sort before small letters, so "Zeta" precedes "alpha"; an order that ignored case
    // would start with "alpha".
    EXPECT_EQ(names(listed), QStringList({"Beta", "Zeta", "alpha", "with space"}));
    // File systems that keep no creation time give an absent date.
    const bool keepsCreationTimes = QFileInfo(projects).birthTime().isValid();
    for (const ListedFolder& entry : listed) {
        EXPECT_EQ(entry.path, projects + "/" + entry.name);
        // Stops before the date is read below if its presence doesn't match what the file system
        // offers.
        ASSERT_EQ(entry.createdDate.has_value(), keepsCreationTimes) << entry.name.toStdString();
        if (keepsCreationTimes) {
            EXPECT_GE(*entry.createdDate, Date::fromDateTime(before));
        }
    }
}

TEST(ProjectDirectoryUtils, AFolderThatCannotBeListedGivesNothingAndOneWarning)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder folder;
    const QString missing = folder.filePath("missing");
    EXPECT_TRUE(ProjectDirectoryUtils::projectFolders(missing).empty());
    // A plain file can't be listed either and is handled just like the missing folder.
    EXPECT_TRUE(ProjectDirectoryUtils::projectFolders(folder.writeFile("plain.txt", "x")).empty());

    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction("discover_projects");
    // One warning for each of the two failed calls. The check also guards the indexing below.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].level, VidivLogLevel::warning);
    EXPECT_EQ(events[0].message, "Could not list projects directory; reporting no projects");
    EXPECT_EQ(events[0].field("path"), missing);
    // The wording depends on the system, so it only has to be present.
    EXPECT_FALSE(events[0].field("error").isEmpty());
}

TEST(ProjectDirectoryUtils, RemovingNeverFollowsLinks)
{
    testsupport::TemporaryFolder folder;
    const QString outside = folder.makeFolder("outside");
    folder.writeFile("outside/keep.txt", "keep");
    folder.writeFile("project/src/main.c", "int main;");
    link(outside, folder.filePath("project/src/link-to-outside"));
    link(outside, folder.filePath("top-link"));

    // On POSIX systems a slash after a link's name makes the path mean the folder behind it. The
    // call must still remove the link itself.
    ProjectDirectoryUtils::removeItem(folder.filePath("top-link/"));
    // Asks about the link, because a plain existence check would follow it to its target.
    EXPECT_FALSE(QFileInfo(folder.filePath("top-link")).isSymLink());
    ProjectDirectoryUtils::removeItem(folder.filePath("project"));
    EXPECT_FALSE(folder.exists("project"));
    // Checked after both removals: neither the link given directly nor the one inside the tree may
    // lead to the outside folder.
    EXPECT_EQ(folder.readFile("outside/keep.txt"), "keep");

    ProjectDirectoryUtils::removeItem(folder.writeFile("single.txt", "x"));
    EXPECT_FALSE(folder.exists("single.txt"));
    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::removeItem(folder.filePath("missing")); }), ENOENT);
}

TEST(ProjectDirectoryUtils, CopyingCopiesEverythingAndLinksAsLinks)
{
    testsupport::TemporaryFolder folder;
    const QString source = folder.makeFolder("source");
    folder.writeFile("source/README.md", "readme");
    folder.writeFile("source/.env", "hidden too");
    folder.writeFile("source/src/deep/file.c", "code");
    folder.makeFolder("source/empty");
    // A copy that followed this link would descend into the source again and again.
    link(source, source + "/src/loop");                    // a link to a folder above
    link("../README.md", source + "/src/readme-link");     // a relative link stays relative
    // The execute bit isn't set on an ordinary new file, so finding it on the copy shows that
    // permissions were carried over.
    QFile::setPermissions(source + "/src/deep/file.c", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Neither "copies" nor "new" exists yet, so the copy has to make the parent folders too.
    const QString destination = folder.filePath("copies/new/destination");
    ProjectDirectoryUtils::copyDirectory(source, destination);

    EXPECT_EQ(folder.readFile("copies/new/destination/README.md"), "readme");
    EXPECT_EQ(folder.readFile("copies/new/destination/.env"), "hidden too");
    EXPECT_EQ(folder.readFile("copies/new/destination/src/deep/file.c"), "code");
    EXPECT_TRUE(QFileInfo(destination + "/src/deep/file.c").permissions().testFlag(QFile::ExeOwner));
    EXPECT_TRUE(QFileInfo(destination + "/empty").isDir());
    // An absolute link keeps its target and so points at the original source, not at the copy.
    EXPECT_EQ(QFileInfo(destination + "/src/loop").symLinkTarget(), source);
    // The call resolves the link from the folder it lies in: ../README.md seen from the copy's src
    // is the copied README.md.
    EXPECT_EQ(QFile::symLinkTarget(destination + "/src/readme-link"), destination + "/README.md");
}

TEST(ProjectDirectoryUtils, CopyingStopsAtTheFirstItemThatExistsAndKeepsWhatWasCopied)
{
    testsupport::TemporaryFolder folder;
    const QString source = folder.makeFolder("source");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder.writeFile(QStringLiteral("source/") + name, name);
    // Writing this file also creates the destination. An existing folder is accepted; only the
    // clash of b.txt stops the copy.
    folder.writeFile("destination/b.txt", "already here");

    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(source, folder.filePath("destination")); }), EEXIST);
    // Items are taken in name order, so a.txt is copied before the clash and c.txt is never
    // reached. What was copied is not rolled back.
    EXPECT_EQ(folder.readFile("destination/a.txt"), "a.txt");
    EXPECT_EQ(folder.readFile("destination/b.txt"), "already here");
    EXPECT_FALSE(folder.exists("destination/c.txt"));
}

TEST(ProjectDirectoryUtils, CopyingAFolderIntoItselfIsRefusedBeforeAnythingIsMade)
{
    testsupport::TemporaryFolder folder;
    const QString source = folder.makeFolder("source");
    folder.writeFile("source/file.txt", "x");
    link(source, folder.filePath("alias"));

    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(source, source + "/backup"); }), EINVAL);
    // Neither path shows the overlap as text: the source has to be resolved through the link, and
    // the destination's parent x doesn't exist yet.
    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(folder.filePath("alias"), source + "/x/y"); }),
              EINVAL);
    // No "backup" or "x" may appear, so the refusal has to come before any folder is made.
    EXPECT_EQ(QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"file.txt"}));
    // Asks only that the copy fails, without settling on a particular error number.
    EXPECT_NE(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(folder.filePath("missing"), folder.filePath("to")); }),
              0);
}

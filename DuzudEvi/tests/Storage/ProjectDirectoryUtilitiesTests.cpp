#include "Configuration/Vidiv.h"
#include "Storage/FileSystemError.h"
#include "Storage/ProjectDirectoryUtils.h"
#include "Storage/ProjectFileCoordinator.h"
#include "Storage/ProjectLocations.h"
#include "CapturingLogger.h"
#include "GitCommandLine.h"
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
    ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
}

} // namespace

TEST(ProjectDirectoryUtils, ListsOnlyVisibleRealFoldersSortedByNameWithTheirCreationDates)
{
    testsupport::TemporaryFolder folder;
    const QString projects = folder.makeFolder("projects");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    for (const char* name : {"Zeta", "alpha", "Beta", ".hidden", "with space"})
        folder.makeFolder(QStringLiteral("projects/") + name);
    folder.writeFile("projects/notes.txt", "a file");
    link(folder.makeFolder("elsewhere"), projects + "/linked");

    const std::vector<ListedFolder> listed = ProjectDirectoryUtils::projectFolders(projects);
    EXPECT_EQ(names(listed), QStringList({"Beta", "Zeta", "alpha", "with space"}));
    // File systems that keep no creation time give an absent date.
    const bool keepsCreationTimes = QFileInfo(projects).birthTime().isValid();
    for (const ListedFolder& entry : listed) {
        EXPECT_EQ(entry.path, projects + "/" + entry.name);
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
    EXPECT_TRUE(ProjectDirectoryUtils::projectFolders(folder.writeFile("plain.txt", "x")).empty());

    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction("discover_projects");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].level, VidivLogLevel::warning);
    EXPECT_EQ(events[0].message, "Could not list projects directory; reporting no projects");
    EXPECT_EQ(events[0].field("path"), missing);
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

    ProjectDirectoryUtils::removeItem(folder.filePath("top-link/"));
    EXPECT_FALSE(QFileInfo(folder.filePath("top-link")).isSymLink());
    ProjectDirectoryUtils::removeItem(folder.filePath("project"));
    EXPECT_FALSE(folder.exists("project"));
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
    link(source, source + "/src/loop");                    // a link to a folder above
    link("../README.md", source + "/src/readme-link");     // a relative link stays relative
    QFile::setPermissions(source + "/src/deep/file.c", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString destination = folder.filePath("copies/new/destination");
    ProjectDirectoryUtils::copyDirectory(source, destination);

    EXPECT_EQ(folder.readFile("copies/new/destination/README.md"), "readme");
    EXPECT_EQ(folder.readFile("copies/new/destination/.env"), "hidden too");
    EXPECT_EQ(folder.readFile("copies/new/destination/src/deep/file.c"), "code");
    EXPECT_TRUE(QFileInfo(destination + "/src/deep/file.c").permissions().testFlag(QFile::ExeOwner));
    EXPECT_TRUE(QFileInfo(destination + "/empty").isDir());
    EXPECT_EQ(QFileInfo(destination + "/src/loop").symLinkTarget(), source);
    EXPECT_EQ(QFile::symLinkTarget(destination + "/src/readme-link"), destination + "/README.md");
}

TEST(ProjectDirectoryUtils, CopyingStopsAtTheFirstItemThatExistsAndKeepsWhatWasCopied)
{
    testsupport::TemporaryFolder folder;
    const QString source = folder.makeFolder("source");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder.writeFile(QStringLiteral("source/") + name, name);
    folder.writeFile("destination/b.txt", "already here");

    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(source, folder.filePath("destination")); }), EEXIST);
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
    EXPECT_EQ(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(folder.filePath("alias"), source + "/x/y"); }),
              EINVAL);
    EXPECT_EQ(QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"file.txt"}));
    EXPECT_NE(errorNumberOf([&] { ProjectDirectoryUtils::copyDirectory(folder.filePath("missing"), folder.filePath("to")); }),
              0);
}

namespace {

class ProjectRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vidiv::setProjectsAnywhere(true);
        Vidiv::setChatsDirectory(folder.makeFolder("app/ZRChats"));
        locations = std::make_shared<ProjectLocations>(folder.filePath("app/ZRMeta/project-locations.json"));
        ProjectLocations::setSharedForTesting(locations);
    }

    void TearDown() override
    {
        ProjectLocations::setSharedForTesting(nullptr);
        Vidiv::resetForTesting();
    }

    QString rootOf(const QString& relativePath) const { return ProjectFileCoordinator::projectRoot(folder.filePath(relativePath)); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<ProjectLocations> locations;
};

} // namespace

TEST_F(ProjectRootTest, InFolderModeEveryPathIsItsOwnRoot)
{
    Vidiv::setProjectsAnywhere(false);
    locations->registerFolder(folder.makeFolder("registered"), "R");
    EXPECT_EQ(ProjectFileCoordinator::projectRoot(folder.filePath("registered/x/../y")), folder.filePath("registered/x/../y"));
}

TEST_F(ProjectRootTest, RegisteredFoldersAndTheirRepositoriesHoldTheirPaths)
{
    const QString outer = folder.makeFolder("work/outer");
    const QString inner = folder.makeFolder("work/outer/inner");
    const QString repository = testsupport::initRepository(folder, "repo");
    const QString module = folder.makeFolder("repo/modules/app");
    locations->registerFolder(inner, "I");
    locations->registerFolder(outer, "O");
    locations->registerFolder(module, "M");
    const QString removed = folder.makeFolder("work/removed");
    locations->registerFolder(removed, "X");
    locations->markRemoved("X");

    EXPECT_EQ(rootOf("work/outer/inner/src/file.c"), outer); // the outermost registered folder wins
    EXPECT_EQ(rootOf("work/outer"), outer);
    EXPECT_EQ(rootOf("work/outer/./inner/../missing.txt"), outer);
    // A registered folder inside a repository makes the repository the root, even outside the folder.
    EXPECT_EQ(rootOf("repo/modules/app/main.c"), repository);
    EXPECT_EQ(rootOf("repo/docs/guide.md"), repository);
    EXPECT_EQ(rootOf("work/removed/file"), "/");
}

TEST_F(ProjectRootTest, UnregisteredRepositoriesChatFoldersAndTheFileSystemRoot)
{
    const QString repository = testsupport::initRepository(folder, "loose");
    folder.writeFile("loose/top.txt", "x");
    folder.writeFile("loose/sub/dir/file.txt", "x");
    folder.writeFile("plain/file.txt", "x");
    const QString chat = folder.makeFolder("app/ZRChats/CHAT-1");

    struct Case {
        QString relativePath;
        QString expected;
    };
    const Case cases[] = {
        {"loose/top.txt", repository},              // a file beside ".git"
        {"loose", repository},                      // the repository's folder itself
        {"loose/sub/dir/file.txt", repository},     // a file deeper in the repository
        {"loose/sub/dir/not-yet-there.txt", repository},
        {"app/ZRChats/CHAT-1/attachments/doc.pdf", chat},
        {"app/ZRChats/CHAT-1", chat},
        {"app/ZRChats", "/"},                       // the chats folder itself is no chat
        {"plain/file.txt", "/"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(rootOf(test.relativePath), test.expected) << test.relativePath.toStdString();
}

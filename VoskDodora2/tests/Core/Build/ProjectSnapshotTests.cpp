/*
 * Checks how a project's folders become the list of files sent to a build machine, and when that
 * list counts as changed. A BuildLayout finds the folder that holds the project and the folders it
 * uses and spells paths from there; ProjectSnapshot walks those folders, leaves out build products
 * and ignored files, and records path, size, hash, mode and link target. The fingerprint hashes
 * these entries with the build arguments. The walks run on real files in a temporary folder, so
 * links, modes and a socket are the system's own.
 */
#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"

#include "CapturingLogger.h"
#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vosk {
namespace {

using testsupport::TemporaryFolder;

// Keeps the snapshot's own order, so comparing the result with a list checks the sorting as well
// as the choice of files.
QStringList pathsOf(const ProjectSnapshot& snapshot)
{
    QStringList paths;
    for (const ProjectSnapshotEntry& entry : snapshot.entries)
        paths.append(entry.path);
    return paths;
}

// The pointer leads into the snapshot's own list, so the snapshot has to be a named variable that
// outlives it. A path that is not in the list gives null.
const ProjectSnapshotEntry* entryAt(const ProjectSnapshot& snapshot, const QString& path)
{
    for (const ProjectSnapshotEntry& entry : snapshot.entries)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

// The result of make is taken without a check, so a test has to pass folders a layout can be made
// for.
BuildLayout layoutOf(const QString& root, const QStringList& used = {})
{
    return *BuildLayout::make(duzudevi::AgentScope(root, used, std::nullopt, false));
}

// A file whose name is not UTF-8, removed by its bytes when it goes: Qt
// cannot spell the name, so the test's folder could not remove it.
struct SnapshotNonUtf8File {
    QByteArray path;
    ~SnapshotNonUtf8File() { ::unlink(path.constData()); }
};

QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(BuildLayoutPathTests, NormalisingRelativePathsAndPathsFromABase)
{
    // A parent step at the top has nothing to go up to and is dropped, so "../x" becomes "x".
    // Leading, doubled and trailing slashes go too, and a path that comes to nothing is spelled
    // ".".
    const struct {
        const char* path;
        const char* normal;
    } normals[] = {{"a/./b/../c", "a/c"}, {"../x", "x"}, {"", "."}, {"/a//b/", "a/b"}, {"a/..", "."}};
    for (const auto& row : normals)
        EXPECT_EQ(BuildLayout::normalizePath(row.path), QString(row.normal)) << row.path;

    // A folder relative to itself is spelled by its last name and not by ".", so its files still
    // get a folder in front of them.
    EXPECT_EQ(BuildLayout::relativePath("/a/b/App", "/a/b/App"), "App");
    EXPECT_EQ(BuildLayout::relativePath("/a/b/App", "/"), "a/b/App");
    EXPECT_EQ(BuildLayout::relativePath("/else/Kit", "/a"), "Kit");
    // The base must match whole folder names. "/a/bc" begins with the text "/a/b" but is not
    // inside it, so the path falls back to its last name, like one from elsewhere.
    EXPECT_EQ(BuildLayout::relativePath("/a/bc/Kit", "/a/b"), "Kit");

    // Steps up are counted from the base after the shared folders: "b/App" and "c/Kit" share none,
    // so the way leads up two and then down into "c/Kit".
    const struct {
        const char* path;
        const char* base;
        const char* seen;
    } fromBase[] = {{"App", "App", "."},
                    {"App/App.xcodeproj", "App", "App.xcodeproj"},
                    {"App/./App.xcodeproj", "App", "App.xcodeproj"},
                    {"Kit/Kit.xcodeproj", "App", "../Kit/Kit.xcodeproj"},
                    {"c/Kit/K.xcodeproj", "b/App", "../../c/Kit/K.xcodeproj"}};
    for (const auto& row : fromBase)
        EXPECT_EQ(BuildLayout::pathFromBase(row.path, row.base), QString(row.seen)) << row.path;
}

TEST(BuildLayoutPathTests, RebasedArgumentsAndFolderKeys)
{
    // The two folders part below "/a", so that is the library, and the folder keys are spelled
    // from it.
    const BuildLayout layout = layoutOf("/a/b/App", {"/a/c/Kit"});
    EXPECT_EQ(layout.library, "/a");
    EXPECT_EQ(layout.folderKeys(), (QSet<QString>{"b/App", "c/Kit"}));

    XcodeBuildArguments arguments;
    // The workspace is given relative to the project's folder and has to be spelled from the
    // library: "c/Kit" plus "Sub/../App.xcworkspace" normalises to "c/Kit/App.xcworkspace". An
    // unset project stays unset, and the scheme is no path and passes unchanged.
    arguments.workspace = "Sub/../App.xcworkspace";
    arguments.scheme = "App";
    const XcodeBuildArguments rebased = layout.rebasedArguments(arguments, "/a/c/Kit");
    EXPECT_EQ(rebased.workspace, QString("c/Kit/App.xcworkspace"));
    EXPECT_FALSE(rebased.project);
    EXPECT_EQ(rebased.scheme, QString("App"));
}

class ProjectSnapshotTests : public ::testing::Test {
protected:
    TemporaryFolder folder;
    testsupport::ScopedCapturingLogger logger;
};

TEST_F(ProjectSnapshotTests, ARepositoryFollowsItsIgnoreRulesButAlwaysSendsBuildSettings)
{
    const QString root = testsupport::initRepository(folder, "Projects/App");
    // The settings files are ignored here on purpose: .env, .env.local and Debug.xcconfig must be
    // sent all the same, while secrets.json and the ignored folder stay behind.
    folder.writeFile("Projects/App/.gitignore", ".env\n.env.local\nDebug.xcconfig\nsecrets.json\nignored/\n");
    // Each file holds its own name as its contents, which gives the hash and the size of 4 checked
    // for .env below. Names that are nearly left out matter most: "build" goes at the top but
    // stays under Sources, and a folder called "x.xcuserdata" stays while one called "xcuserdata"
    // goes.
    for (const char* name : {".env", ".env.local", "Debug.xcconfig", "secrets.json", "ignored/a.txt", "build/out.o",
                             "Pods/P.swift", "Carthage/Build/x", "Carthage/Checkouts/y", "Sources/build/keep.swift",
                             "Sources/x.xcuserdata/k", "A.xcodeproj/xcuserdata/u.plist", "App.dSYM/d",
                             ".github/ci.yml", ".DS_Store", "Sources/.DS_Store"})
        folder.writeFile(QStringLiteral("Projects/App/") + name, name);

    const ProjectSnapshot snapshot = ProjectSnapshot::make(layoutOf(root));

    EXPECT_EQ(snapshot.rootName, "App");
    // The base is the folder above the project, which is why each entry begins with "App/".
    EXPECT_EQ(snapshot.baseURL, folder.filePath("Projects"));
    EXPECT_EQ(pathsOf(snapshot),
              (QStringList{"App/.env", "App/.env.local", "App/.github/ci.yml", "App/.gitignore",
                           "App/Carthage/Checkouts/y", "App/Debug.xcconfig", "App/Sources/build/keep.swift",
                           "App/Sources/x.xcuserdata/k"}));
    const ProjectSnapshotEntry* env = entryAt(snapshot, "App/.env");
    ASSERT_TRUE(env);
    EXPECT_EQ(env->sha256, sha256Of(".env"));
    EXPECT_EQ(env->size, 4);
}

TEST_F(ProjectSnapshotTests, APlainFolderKeepsDeeperBuildFoldersAndWalksNestedRepositories)
{
    // Without a repository at the top there are no ignore rules for Main, yet its own build and
    // Carthage/Build folders are left out. The same names deeper down are kept as sources.
    folder.writeFile("Main/build/top.o", "x");
    folder.writeFile("Main/Sources/build/keep.swift", "x");
    folder.writeFile("Main/Sources/Carthage/Build/kept", "x");
    folder.writeFile("Main/Carthage/Build/left-out", "x");
    folder.writeFile("Main/Carthage/Checkouts/kept", "x");
    testsupport::initRepository(folder, "Main/Kit");
    // The repository inside the plain folder brings its own rules: run.log is left out by them,
    // and Kit.swift is sent with the rest.
    folder.writeFile("Main/Kit/.gitignore", "*.log\n");
    folder.writeFile("Main/Kit/run.log", "x");
    folder.writeFile("Main/Kit/Kit.swift", "x");

    const ProjectSnapshot snapshot = ProjectSnapshot::make(layoutOf(folder.filePath("Main")));

    EXPECT_EQ(pathsOf(snapshot), (QStringList{"Main/Carthage/Checkouts/kept", "Main/Kit/.gitignore",
                                              "Main/Kit/Kit.swift", "Main/Sources/Carthage/Build/kept",
                                              "Main/Sources/build/keep.swift"}));
}

TEST_F(ProjectSnapshotTests, LinksModesAndOrderAcrossUsedFolders)
{
    folder.writeFile("a/b/App/z.txt", "z");
    folder.writeFile("a/b/App/B.txt", "b");
    const QString script = folder.writeFile("a/b/App/run.sh", "#!/bin/sh\n");
    // Modes are reduced to what a build needs: the owner's execute bit alone gives 493, which is
    // octal 755, and the group's read bit on private.txt changes nothing from 420, octal 644.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString secret = folder.writeFile("a/b/App/private.txt", "p");
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    folder.writeFile("a/c/Kit/Kit.swift", "kit");
    // A link's target is read from the folder the link lies in. From a/b/App this one reaches
    // a/c/Kit/Kit.swift, a file inside a used folder, so the link is kept. The absolute one, the
    // one that climbs out of the library and the one to the parent folder are left out.
    ASSERT_EQ(::symlink("../../c/Kit/Kit.swift", QFile::encodeName(folder.filePath("a/b/App/current")).constData()), 0);
    ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(folder.filePath("a/b/App/absolute")).constData()), 0);
    ASSERT_EQ(::symlink("../../../outside", QFile::encodeName(folder.filePath("a/b/App/escaping")).constData()), 0);
    ASSERT_EQ(::symlink("..", QFile::encodeName(folder.filePath("a/b/App/parent")).constData()), 0);
    // A link to a snapshot folder itself is no entry either.
    ASSERT_EQ(::symlink("../../c/Kit", QFile::encodeName(folder.filePath("a/b/App/kit")).constData()), 0);

    const ProjectSnapshot snapshot = ProjectSnapshot::make(layoutOf(folder.filePath("a/b/App"), {folder.filePath("a/c/Kit")}));

    EXPECT_EQ(snapshot.rootName, "b/App");
    // Capital letters sort before small ones, so B.txt comes before current. The project's folder
    // and the used folder share one sorted list.
    EXPECT_EQ(pathsOf(snapshot), (QStringList{"b/App/B.txt", "b/App/current", "b/App/private.txt", "b/App/run.sh",
                                              "b/App/z.txt", "c/Kit/Kit.swift"}));
    const ProjectSnapshotEntry* link = entryAt(snapshot, "b/App/current");
    ASSERT_TRUE(link);
    // A link is recorded by its target as written, with size 0, no hash and the plain mode; the
    // file it leads to has its own entry.
    EXPECT_EQ(*link, (ProjectSnapshotEntry{"b/App/current", 0, QString(), 420, QString("../../c/Kit/Kit.swift")}));
    EXPECT_EQ(entryAt(snapshot, "b/App/run.sh")->mode, 493);
    EXPECT_EQ(entryAt(snapshot, "b/App/private.txt")->mode, 420);
    // Links that are left out cause no warning, unlike the files that cannot be sent in the next
    // test.
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(ProjectSnapshotTests, ASocketAndANameThatIsNotUtf8AreLeftOutWithAWarning)
{
    folder.writeFile("App/kept.txt", "k");
    // The byte E9 followed by a full stop is not valid UTF-8. This object is a local of the test,
    // so it removes its file before the fixture's folder is cleaned up.
    const SnapshotNonUtf8File odd{QFile::encodeName(folder.filePath("App")) + "/caf\xe9.txt"};
    {
        const int descriptor = ::open(odd.path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(folder.filePath("App/s.sock"));
    // The address holds its path in a small fixed array, so a long temporary folder would not fit.
    // The length is checked before the copy, and as the address starts zeroed, the shorter path
    // stays terminated.
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Binding is what puts the socket in the folder, as an entry that is no regular file. It stays
    // there after the listener is closed.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const ProjectSnapshot snapshot = ProjectSnapshot::make(layoutOf(folder.filePath("App")));
    ::close(listener);

    EXPECT_EQ(pathsOf(snapshot), QStringList{"App/kept.txt"});
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction("project_snapshot");
    // One warning for each file left out: the socket and the odd name.
    ASSERT_EQ(warnings.size(), 2);
    for (const testsupport::CapturedEvent& warning : warnings)
        EXPECT_EQ(warning.message, "Unreadable file left out of the build");
}

TEST_F(ProjectSnapshotTests, TheFingerprintFollowsContentsModesAndArgumentsButNotTimes)
{
    const QString file = folder.writeFile("App/main.swift", "print(1)");
    const BuildLayout layout = layoutOf(folder.filePath("App"));
    XcodeBuildArguments arguments;
    arguments.project = "App/App.xcodeproj";
    arguments.configuration = "Debug";
    const QString first = ProjectSnapshot::make(layout).fingerprint(arguments);
    EXPECT_EQ(first.size(), 64);

    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The file is made three days older with the same bytes. A fingerprint that took in times
    // would call for a new build after a mere checkout or copy.
    touched.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime);
    touched.close();
    EXPECT_EQ(ProjectSnapshot::make(layout).fingerprint(arguments), first);

    XcodeBuildArguments release = arguments;
    release.configuration = "Release";
    EXPECT_NE(ProjectSnapshot::make(layout).fingerprint(release), first);

    // The contents stay the same here, but the owner's execute bit changes the mode recorded for
    // the file, and the mode is part of the hash.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    EXPECT_NE(ProjectSnapshot::make(layout).fingerprint(arguments), first);
}

TEST_F(ProjectSnapshotTests, TheFingerprintHashesEntriesThenEscapedArguments)
{
    ProjectSnapshot snapshot;
    snapshot.entries = {{"b/App/a", 3, QString(64, u'0'), 420, std::nullopt},
                        {"b/App/l", 0, QString(), 420, QString("../x")}};
    XcodeBuildArguments arguments;
    arguments.scheme = "App";
    arguments.project = "b/App.xcodeproj";
    // Zero bytes end the fields so that neighbouring values cannot run together. They are added as
    // separate byte arrays because a C string would stop at the first of them. A link has "link:"
    // and its target where a file has mode and hash.
    const QByteArray expected = "b/App/a" + QByteArray(1, '\0') + "420:" + QByteArray(64, '0') + QByteArray(1, '\0')
        + "b/App/l" + QByteArray(1, '\0') + "link:../x" + QByteArray(1, '\0')
        + R"({"project":"b\/App.xcodeproj","scheme":"App"})";
    EXPECT_EQ(snapshot.fingerprint(arguments), sha256Of(expected));
}

TEST_F(ProjectSnapshotTests, ALargeFileHashesAsAWhole)
{
    // The size is no whole number of mebibytes, and the one different byte sits exactly at the
    // first mebibyte. Reading in blocks must neither lose the short end nor mix up the order.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'q');
    bytes[1024 * 1024] = 'x';
    const QString path = folder.writeFile("big.bin", bytes);
    EXPECT_EQ(ProjectSnapshot::fileSHA256(path), sha256Of(bytes));
    EXPECT_FALSE(ProjectSnapshot::fileSHA256(folder.filePath("missing")));
}

} // namespace
} // namespace vosk

/*
 * Drives ContainedRoot and ProvisioningProfileContainer through temporary folders and a recording
 * command object, then checks the resulting files, return values and exact error text. The
 * container operations return tasks that testsupport::runTask runs to a result, so a refusal
 * surfaces as a thrown FileContainerError, which containerErrorOf turns into a string.
 * ContainedRoot is used in two forms: over one real folder, or over a map from names to folders,
 * whose own root has no folder on disk.
 */
#include "RADurerirEdad/Containers/ContainedRoot.h"
#include "RADurerirEdad/Containers/FileContainerError.h"
#include "RADurerirEdad/Containers/ProvisioningProfileContainer.h"
#include "RADurerirEdad/Data/AccumulatingBuffer.h"

#include "Support/MachOBuilder.h"
#include "RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace radureriredad;

namespace {

// Gives a null string when the work succeeds, so an operation that should have been refused shows
// up as a mismatch with the expected text. Other exception types pass straight through and fail
// the test.
template<class Work>
QString containerErrorOf(Work work)
{
    try {
        work();
    } catch (const FileContainerError& error) {
        return error.message();
    }
    return {};
}

// A file that cannot be opened reads as empty, so a comparison with non-empty text also proves
// that the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Keeps the arguments of remove and install so that a test can check what the container passed on.
class RecordingProfiles : public ProvisioningProfileCommands {
public:
    QCoro::Task<QList<QVariantMap>> all() override
    {
        // One entry has a text UUID, one a number and one none at all; the listing test expects
        // just "P-1" to come through.
        QList<QVariantMap> profiles{{{"UUID", "P-1"}}, {{"UUID", 7}}, {{"Name", "none"}}};
        co_return profiles;
    }
    QCoro::Task<QVariantMap> remove(QString uuid) override
    {
        removed.append(uuid);
        co_return QVariantMap();
    }
    QCoro::Task<QVariantMap> install(QByteArray profile) override
    {
        installed.append(profile);
        co_return QVariantMap();
    }
    QStringList removed;
    QList<QByteArray> installed;
};

} // namespace

TEST(FileContainer, CopiesInAndOutOfAFolderRoot)
{
    QTemporaryDir root;
    QTemporaryDir host;
    ContainedRoot container(root.path());
    simtest::writeFile(host.filePath("a.txt"), "first");
    testsupport::runTask(container.copyFromHost(host.filePath("a.txt"), "Documents"));
    EXPECT_EQ(contents(root.filePath("Documents/a.txt")), "first");
    // The same name is copied a second time with new content, so the copy has to overwrite what is
    // already in the container.
    simtest::writeFile(host.filePath("a.txt"), "second");
    testsupport::runTask(container.copyFromHost(host.filePath("a.txt"), "Documents"));
    EXPECT_EQ(contents(root.filePath("Documents/a.txt")), "second");

    // This path does not exist yet. Copying a single file turns it into a folder that holds the
    // file, and the call returns the folder's path, not the file's.
    const QString out = host.filePath("out");
    EXPECT_EQ(testsupport::runTask(container.copyToHost("Documents/a.txt", out)), out);
    EXPECT_EQ(contents(out + "/a.txt"), "second");
    // A folder replaces the destination itself, once the copy is complete.
    simtest::writeFile(out + "/old.txt", "old");
    // Merging would leave both a.txt and old.txt here; replacing leaves a.txt alone.
    testsupport::runTask(container.copyToHost("Documents", out));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"a.txt"}));

    // The message carries the resolved host path, not the relative path the caller gave.
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.copyToHost("missing.txt", out)); }),
              "Source path does not exist: Host File " + root.filePath("missing.txt"));
    testsupport::runTask(container.createDirectory("Library/Caches"));
    // After the move, Library holds Caches and a.txt, hence the two entries counted next.
    testsupport::runTask(container.move("Documents/a.txt", "Library/a.txt"));
    EXPECT_EQ(testsupport::runTask(container.contentsOfDirectory("Library")).size(), 2);
    testsupport::runTask(container.remove("Library"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("Library")));
    EXPECT_EQ(container.pathOnHostFileSystem(), root.path());
}

TEST(FileContainer, PathsNeverLeadOutOfTheRoot)
{
    QTemporaryDir parent;
    const QString root = parent.filePath("root");
    QDir().mkpath(root + "/Documents");
    simtest::writeFile(parent.filePath("outside.txt"), "keep");
    // The link leads from inside the root back to its parent, an escape that a check of the path's
    // text alone would not notice.
    ASSERT_TRUE(QFile::link(parent.path(), root + "/Documents/escape"));
    ContainedRoot container(root);
    // Three ways out: climbing with "..", an absolute path, and a link. The first resolves to
    // outside.txt beside the root, because one ".." cancels Documents and the other leaves the
    // root.
    for (const QString& path : {QString("Documents/../../outside.txt"), QString("/etc"), QString("Documents/escape/outside.txt")}) {
        EXPECT_TRUE(containerErrorOf([&] { testsupport::runTask(container.remove(path)); }).startsWith("The path ")) << path.toStdString();
    }
    EXPECT_EQ(contents(parent.filePath("outside.txt")), "keep");
    // ".." that stays inside is fine.
    EXPECT_TRUE(testsupport::runTask(container.contentsOfDirectory("Documents/../Documents")).contains("escape"));
}

TEST(FileContainer, AVirtualRootOfNamedFolders)
{
    QTemporaryDir app;
    QDir().mkpath(app.filePath("Documents"));
    simtest::writeFile(app.filePath("Documents/a.txt"), "x");
    ContainedRoot container(std::map<QString, QString>{{"com.example.app", app.path()}});
    // An empty path, "." and "/" all mean the virtual root, whose listing is the names in the map.
    for (const QString& path : {QString(), QString("."), QString("/")})
        EXPECT_EQ(testsupport::runTask(container.contentsOfDirectory(path)), QStringList({"com.example.app"}));
    EXPECT_EQ(testsupport::runTask(container.contentsOfDirectory("com.example.app/Documents")), QStringList({"a.txt"}));
    // With a leading slash the first path component is "/" itself, so the lookup fails although
    // the name after it is a valid one.
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.contentsOfDirectory("/com.example.app")); }),
              "'/' is not a valid root path out of [com.example.app]");
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.contentsOfDirectory("other/x")); }),
              "'other' is not a valid root path out of [com.example.app]");
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.createDirectory("")); }),
              "createDirectory() does not operate on root virtual containers");
    // The source is described by its mapping, while the destination has already been resolved
    // through the map to "x" in the app's folder.
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.move("", "com.example.app/x")); }),
              "Could not move item at Root mapping: [com.example.app] to Host File " + app.filePath("x")
                  + ": Moving files does not work on root virtual containers");
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.tail("", std::make_shared<AccumulatingBuffer>())); }),
              "Cannot tail Root mapping: [com.example.app], it is not on the local filesystem");
}

TEST(FileContainer, TailFollowsAFileUntilCancelled)
{
    QTemporaryDir root;
    // A command-line tool handed this bare name would take the leading dash for an option, so it
    // has to be passed on as a path.
    const QString log = simtest::writeFile(root.filePath("-odd.log"), "start\n");
    ContainedRoot container(root.path());
    const auto received = std::make_shared<AccumulatingBuffer>();
    const std::shared_ptr<FileContainerTailOperation> tail = testsupport::runTask(container.tail("-odd.log", received));
    // Waiting for the first content before appending makes the second wait prove that the file is
    // being followed, not just read once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received->data() == "start\n"; }));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more\n");
    file.close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return received->data() == "start\nmore\n"; }));
    testsupport::runTask(tail->cancel());
    // Neither state is waited for, so cancel() must have ended the operation and passed end of
    // file to the consumer by the time its task completes.
    EXPECT_TRUE(tail->running().observedTerminationStatus());
    EXPECT_TRUE(received->finishedConsuming().hasHappened());
}

TEST(FileContainer, ProvisioningProfilesMapOntoTheirCommands)
{
    QTemporaryDir host;
    auto commands = std::make_shared<RecordingProfiles>();
    ProvisioningProfileContainer container(commands);
    // The file's bytes go to install and the destination path plays no part. For remove, the path
    // is taken as the UUID.
    testsupport::runTask(container.copyFromHost(simtest::writeFile(host.filePath("p.mobileprovision"), "profile"), "ignored"));
    testsupport::runTask(container.remove("P-1"));
    EXPECT_EQ(commands->installed, QList<QByteArray>({"profile"}));
    EXPECT_EQ(commands->removed, QStringList({"P-1"}));
    EXPECT_EQ(testsupport::runTask(container.contentsOfDirectory("x")), QStringList({"P-1"}));
    EXPECT_EQ(containerErrorOf([&] { testsupport::runTask(container.createDirectory("x")); }),
              "createDirectory(_:) is not implemented for provisioning profiles");
    EXPECT_FALSE(container.pathOnHostFileSystem());
}

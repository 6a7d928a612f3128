/*
 * Follows temporary directories from creation to removal on the real file system, with TMPDIR
 * pointed at a folder that belongs to the test. The checks cover permissions, removal after failed
 * work, and the shared DOD folder, which goes with its last root unless something else is in it.
 * ScopedTemporaryBase has to be built before the first TemporaryDirectory, so that the roots land
 * in the test's folder and are gone before TMPDIR is restored.
 */
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Logging/ConsumerLogger.h"
#include "RADurerirEdad/Storage/TemporaryDirectory.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>
#include <sys/stat.h>

using namespace radureriredad;

namespace {

// An unset TMPDIR is unset again afterwards: an empty one would put later scratch folders under "/".
struct ScopedTemporaryBase {
    QTemporaryDir base;
    // Member initialisers run before the constructor body, so the old value is read before qputenv
    // replaces it.
    std::optional<QByteArray> previous = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    ScopedTemporaryBase() { qputenv("TMPDIR", base.path().toLocal8Bit()); }
    ~ScopedTemporaryBase() { previous ? qputenv("TMPDIR", *previous) : qunsetenv("TMPDIR"); }
};

// The mask keeps the nine permission bits and drops the file type. If stat fails, the zeroed
// status gives 0, which cannot match an expected 0700.
int modeOf(const QString& path)
{
    struct stat status {};
    ::stat(path.toLocal8Bit().constData(), &status);
    return status.st_mode & 0777;
}

} // namespace

TEST(TemporaryDirectory, PrivateRootsUnderOneFolderAndFreshChildren)
{
    ScopedTemporaryBase base;
    const auto logger = std::make_shared<ConsumerLogger>(std::make_shared<AccumulatingBuffer>());
    const TemporaryDirectory first(logger);
    const TemporaryDirectory second(logger);
    EXPECT_NE(first.rootTemporaryDirectory(), second.rootTemporaryDirectory());
    EXPECT_EQ(QFileInfo(first.rootTemporaryDirectory()).path(), base.base.path() + "/DOD");
    EXPECT_EQ(modeOf(base.base.path() + "/DOD"), 0700);
    EXPECT_EQ(modeOf(first.rootTemporaryDirectory()), 0700);
    // The ephemeral call only names a folder, while temporaryDirectory also creates the one it
    // returns.
    EXPECT_FALSE(QFileInfo::exists(first.ephemeralTemporaryDirectory()));
    EXPECT_TRUE(QFileInfo(first.temporaryDirectory()).isDir());

    QString used;
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the
    // exception would leave the call itself instead of the awaited task.
    std::function<QCoro::Task<>(QString)> failing = [&used](QString folder) -> QCoro::Task<> {
        used = folder;
        throw std::runtime_error("work failed");
        co_return;
    };
    EXPECT_THROW(testsupport::runTask(first.withTemporaryDirectory(failing)), std::runtime_error);
    EXPECT_FALSE(used.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(used));
    first.cleanOnExit();
    EXPECT_FALSE(QFileInfo::exists(first.rootTemporaryDirectory()));
}

TEST(TemporaryDirectory, EachRootGoesWithItsOwnerAndTheScratchFolderWithTheLastRoot)
{
    ScopedTemporaryBase base;
    const QString scratch = base.base.path() + "/DOD";
    const auto logger = std::make_shared<ConsumerLogger>(std::make_shared<AccumulatingBuffer>());
    // Held in optionals so that reset can run each destructor at a chosen point.
    std::optional<TemporaryDirectory> first(std::in_place, logger);
    std::optional<TemporaryDirectory> second(std::in_place, logger);
    const QString firstRoot = first->rootTemporaryDirectory();
    const QString used = first->temporaryDirectory();
    // A file left inside shows that a root is removed along with its contents.
    QFile kept(used + "/kept");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstRoot));
    EXPECT_TRUE(QFileInfo(second->rootTemporaryDirectory()).isDir());
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(scratch));

    // What someone else keeps in the scratch folder keeps it.
    std::optional<TemporaryDirectory> third(std::in_place, logger);
    QFile foreign(scratch + "/foreign");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    third.reset();
    EXPECT_TRUE(QFileInfo::exists(scratch + "/foreign"));
}

TEST(TemporaryDirectory, AScratchFolderOfAnotherKindIsRefused)
{
    ScopedTemporaryBase base;
    // A plain file now has the name the scratch folder needs.
    QFile planted(base.base.filePath("DOD"));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    const auto buffer = std::make_shared<AccumulatingBuffer>();
    // The constructor does not throw on this failure: it reports to the logger, and the buffer is
    // read for the message.
    const TemporaryDirectory refused(std::make_shared<ConsumerLogger>(buffer));
    EXPECT_TRUE(QString::fromUtf8(buffer->data()).startsWith("Failed to create temporary directory file://"));
    EXPECT_EQ(TemporaryDirectoryError::creationFailed("/tmp/x").message(), "Failed to create Temp Dir file:///tmp/x");
}

#include "Core/Application/PrivateCopyFolder.h"

#include "Support/PrivateCopyModes.h"

#include "FileAttributes.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include "Foundation/UserFacingError.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>

using vosk::PrivateCopyFolder;
using vosk::testing::listed;
using vosk::testing::modesBelow;
using vosk::testing::notPrivateBelow;
using vosk::testing::ScopedUmask;
using Area = PrivateCopyFolder::Area;

namespace {

class PrivateCopyFolderTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder cache;
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    testsupport::TemporaryFolder picked;
    // The usual umask, with which a plain mkdir or open gives everyone read access.
    ScopedUmask umask{022};

    duzudevi::FileDescriptor openPicked(const QByteArray& contents) const
    {
        return duzudevi::FileDescriptor(
            ::open(QFile::encodeName(picked.writeFile(QStringLiteral("photo.jpg"), contents)).constData(), O_RDONLY));
    }
};

} // namespace

TEST_F(PrivateCopyFolderTest, EveryFolderAndFileIsThisUsersAloneAndGoesWithTheValue)
{
    QString folderPath;
    {
        const PrivateCopyFolder folder(Area::temporaryCopies);
        folderPath = folder.path();
        EXPECT_EQ(QFileInfo(folderPath).path(), cache.filePath(QStringLiteral("Tarnwick/TemporaryCopies")));
        const QString empty = folder.createFile(QStringLiteral("empty.mp4"));
        const QString copy = folder.copyInto(openPicked("jpeg bytes").get(), QStringLiteral("photo.jpg"));

        EXPECT_EQ(QFileInfo(empty).size(), 0);
        QFile copied(copy);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray("jpeg bytes"));
        const QString uuid = QFileInfo(folderPath).fileName();
        EXPECT_EQ(listed(modesBelow(cache.path())),
                  listed({"Tarnwick folder 700", "Tarnwick/TemporaryCopies folder 700",
                          "Tarnwick/TemporaryCopies/" + uuid + " folder 700",
                          "Tarnwick/TemporaryCopies/" + uuid + "/empty.mp4 file 600",
                          "Tarnwick/TemporaryCopies/" + uuid + "/photo.jpg file 600"}));
        EXPECT_THROW(folder.createFile(QStringLiteral("photo.jpg")), duzudevi::UserFacingError) << "never replaced";
    }
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

TEST_F(PrivateCopyFolderTest, AKeptFolderStaysUntilTheLeftoversAreRemoved)
{
    QStringList kept;
    for (const Area area : {Area::chatAttachments, Area::temporaryCopies}) {
        PrivateCopyFolder folder(area);
        folder.copyInto(openPicked("left").get(), QStringLiteral("photo.jpg"));
        folder.keep();
        kept.append(folder.path());
        EXPECT_TRUE(PrivateCopyFolder::isFolderOf(area, folder.path()));
    }
    EXPECT_TRUE(QFileInfo::exists(kept[0]) && QFileInfo::exists(kept[1]));
    EXPECT_TRUE(notPrivateBelow(cache.path()).isEmpty()) << notPrivateBelow(cache.path()).join(", ").toStdString();

    PrivateCopyFolder::removeLeftovers();

    EXPECT_EQ(listed(modesBelow(cache.path())), "Tarnwick folder 700");
}

TEST_F(PrivateCopyFolderTest, ACopyCutShortLeavesNoFileBehind)
{
    const PrivateCopyFolder folder(Area::temporaryCopies);
    const std::atomic<bool> stopped{true};
    EXPECT_THROW(folder.copyInto(openPicked("bytes").get(), QStringLiteral("photo.jpg"), &stopped),
                 duzudevi::UserFacingError);
    EXPECT_EQ(listed(modesBelow(folder.path())), "");
}

TEST_F(PrivateCopyFolderTest, AReleasedFileTakesTheModeTheUmaskGivesANewFile)
{
    const PrivateCopyFolder folder(Area::temporaryCopies);
    for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
        const ScopedUmask asked(mask);
        const QString name = QStringLiteral("video-%1.mp4").arg(mask, 0, 8);
        const QString file = folder.createFile(name);
        folder.release(name);
        EXPECT_EQ(testsupport::permissionBits(file), mode) << "umask " << std::oct << mask;
    }
    EXPECT_EQ(testsupport::permissionBits(folder.path()), mode_t(0700)) << "the folder still guards them";
}

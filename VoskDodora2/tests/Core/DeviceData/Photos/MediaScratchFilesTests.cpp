/*
 * Has a command write a file through MediaScratchFiles, then checks where it lies on the host, who
 * may read it and when it goes. TMPDIR and XDG_CACHE_HOME point into a folder of the test's own,
 * so both places can be listed in full.
 */
#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/MediaScratchFiles.h"

#include "Support/PrivateCopyModes.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(MediaScratchFilesTests, WhatACommandWritesIsThisUsersAloneOutsideTheSharedTemporaryFolder)
{
    const testsupport::TemporaryFolder root;
    const QString temporary = root.makeFolder(QStringLiteral("tmp"));
    const QString cache = root.makeFolder(QStringLiteral("cache"));
    const testsupport::ScopedEnvironmentVariable temporaryVariable("TMPDIR", temporary.toUtf8());
    const testsupport::ScopedEnvironmentVariable cacheVariable("XDG_CACHE_HOME", cache.toUtf8());
    // With this mask new files would by default get mode 644 and folders 755, so the private modes
    // found below cannot come from the user's own umask.
    const testing::ScopedUmask umask(022);
    {
        // The inner block ends the life of scratch before the last check, which expects its file
        // to be gone.
        const MediaScratchFiles scratch;
        const MediaFileBind frame = scratch.output(QStringLiteral("frame.png"));
        MediaCommand writing;
        writing.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                             QStringLiteral("printf frame > /media/frame.png")};
        writing.writes = {frame};
        EXPECT_TRUE(testsupport::runTask(runMediaCommand(std::move(writing), {})).ending.isCleanExit());

        QFile written(frame.hostPath);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("frame"));
        EXPECT_TRUE(frame.hostPath.startsWith(cache + QStringLiteral("/Tarnwick/"))) << frame.hostPath.toStdString();
        EXPECT_EQ(testing::modesBelow(cache).filter(QStringLiteral("/frame.png file 600")).size(), 1)
            << testing::modesBelow(cache).join(", ").toStdString();
        EXPECT_TRUE(testing::notPrivateBelow(cache).isEmpty()) << testing::notPrivateBelow(cache).join(", ").toStdString();
        // Checked while the scratch file still exists; after the block an empty folder would prove
        // little.
        EXPECT_EQ(testing::listed(testing::modesBelow(temporary)), "");
    }
    EXPECT_EQ(testing::listed(testing::modesBelow(cache).filter(QStringLiteral("frame.png"))), "") << "gone with the value";
}

} // namespace
} // namespace vosk

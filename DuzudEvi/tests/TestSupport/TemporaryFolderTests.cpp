/*
 * Checks how a temporary folder behaves at the end of its life: it disappears with its contents,
 * or reports a test failure if it cannot be removed. A helper creates and fills a folder, lets it
 * go out of scope and hands back the captured failures and the path for the test to inspect.
 */
#include "TemporaryFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the folder's removal reported to the running test, and where it was.
struct TemporaryFolderEnd {
    std::vector<std::string> failures;
    QByteArray path;
};

template<class Fill>
TemporaryFolderEnd endOfAFolderHolding(Fill fill)
{
    TemporaryFolderEnd end;
    ::testing::TestPartResultArray reported;
    {
        // Declared before the folder, so it is destroyed after it and still catches what the
        // folder's destructor reports. Failed assertions inside fill are caught as well.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
        const testsupport::TemporaryFolder folder;
        // Kept as bytes while the folder still exists, since the caller needs the path afterwards.
        end.path = QFile::encodeName(folder.path());
        fill(folder);
    }
    for (int index = 0; index < reported.size(); ++index)
        end.failures.push_back(reported.GetTestPartResult(index).message());
    return end;
}

} // namespace

TEST(TemporaryFolderEnd, GoesWithItsContentsAndFailsTheTestWhenItStays)
{
    const TemporaryFolderEnd removed = endOfAFolderHolding([](const testsupport::TemporaryFolder& folder) {
        folder.writeFile(QStringLiteral("a/b/c.txt"), "c");
        folder.makeFolder(QStringLiteral("empty"));
    });
    EXPECT_EQ(removed.failures, std::vector<std::string>());
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(removed.path)));

    // A name that is not UTF-8, which Qt cannot spell to remove.
    const QByteArray odd = "/caf\xe9.txt";
    const TemporaryFolderEnd left = endOfAFolderHolding([&](const testsupport::TemporaryFolder& folder) {
        // Opened through the system call, which takes the raw byte 0xE9 as it is.
        const int descriptor = ::open((QFile::encodeName(folder.path()) + odd).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    });
    ASSERT_EQ(left.failures.size(), 1);
    EXPECT_THAT(left.failures[0], ::testing::HasSubstr("could not be removed"));
    // The folder stayed behind on purpose, so the test clears it itself, file first, because rmdir
    // takes only an empty folder.
    EXPECT_EQ(::unlink((left.path + odd).constData()), 0);
    EXPECT_EQ(::rmdir(left.path.constData()), 0);
}

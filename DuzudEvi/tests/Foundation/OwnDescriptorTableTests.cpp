/*
 * Shows that a thread which takes its own descriptor table loses an inherited descriptor but keeps
 * standard error, and that neither this loss nor what it opens later reaches the calling thread.
 */
#include "Foundation/OwnDescriptorTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace duzudevi;

namespace {

// Only EBADF means that the number is not open; another failure of fcntl still counts as open.
bool isOpen(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

// Whether any descriptor of the calling thread's table is open on the file.
bool isOpenHere(const QString& path)
{
    // The path goes through thread-self because /proc/self shows the main thread's table, which
    // differs once a thread has its own.
    const QDir descriptors(QStringLiteral("/proc/thread-self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(descriptors.filePath(name)) == path)
            return true;
    }
    return false;
}

} // namespace

TEST(OwnDescriptorTable, AThreadsTableHoldsOnlyTheStandardStreamsAndWhatItOpens)
{
    const QTemporaryDir folder;
    const QString openedByThread = folder.filePath(QStringLiteral("opened-by-thread"));
    // The temporary QFile creates the file and closes it at the end of the statement, so this
    // thread holds no descriptor on it.
    ASSERT_TRUE(QFile(openedByThread).open(QIODevice::WriteOnly));
    const int openedBefore = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(openedBefore, 0);

    bool taken = false;
    bool inheritedOpen = true;
    bool standardErrorOpen = false;
    bool openOnThread = false;
    std::thread([&] {
        taken = takeOwnDescriptorTable();
        // This has to come before the thread opens anything: open() hands out the lowest free
        // number, which could be the one just dropped, and the check would then find it open.
        inheritedOpen = isOpen(openedBefore);
        standardErrorOpen = isOpen(STDERR_FILENO);
        // Left open: it goes with the thread's table.
        openOnThread = ::open(QFile::encodeName(openedByThread).constData(), O_RDONLY | O_CLOEXEC) >= 0
            && isOpenHere(openedByThread);
    }).join();

    // Results are checked after the join, since a failed ASSERT inside the lambda would leave just
    // the lambda.
    ASSERT_TRUE(taken);
    EXPECT_FALSE(inheritedOpen);
    EXPECT_TRUE(standardErrorOpen);
    EXPECT_TRUE(openOnThread);
    EXPECT_FALSE(isOpenHere(openedByThread));
    EXPECT_TRUE(isOpen(openedBefore));
    ::close(openedBefore);
}

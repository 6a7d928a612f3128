#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace vosk::tests {

// While it lives, this thread's calls are made as the unprivileged "nobody"
// when the tests run as root, so that a folder's mode denies them what it
// denies a person; the folder and all in it are handed to that user first.
// Only this thread changes: the kernel keeps the ids of each thread, and the
// raw call sets this one's (glibc's seteuid would set every thread's).
class ThisThreadAsRegularUser {
public:
    explicit ThisThreadAsRegularUser(const QString& folder)
    {
        if (!m_wasRoot)
            return;
        handOver(folder);
        QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (walk.hasNext())
            handOver(walk.next());
        EXPECT_EQ(::syscall(SYS_setresgid, -1, nobody, -1), 0);
        EXPECT_EQ(::syscall(SYS_setresuid, -1, nobody, -1), 0);
    }
    ~ThisThreadAsRegularUser()
    {
        if (!m_wasRoot)
            return;
        EXPECT_EQ(::syscall(SYS_setresuid, -1, 0, -1), 0);
        EXPECT_EQ(::syscall(SYS_setresgid, -1, 0, -1), 0);
    }
    ThisThreadAsRegularUser(const ThisThreadAsRegularUser&) = delete;
    ThisThreadAsRegularUser& operator=(const ThisThreadAsRegularUser&) = delete;

private:
    // The nobody user and group of Debian.
    static constexpr int nobody = 65534;

    static void handOver(const QString& path)
    {
        EXPECT_EQ(::lchown(QFile::encodeName(path).constData(), nobody, nobody), 0) << path.toStdString();
    }

    bool m_wasRoot = ::geteuid() == 0;
};

} // namespace vosk::tests

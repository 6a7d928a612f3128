#include "FolderLinkSwapper.h"

#include "ScopedHangGuard.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool isFolderOfItsOwn(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each state stands a moment, as between the steps of a shell loop, so that
// a call meets both.
void holdTheState()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

} // namespace

FolderLinkSwapper::FolderLinkSwapper(const QString& folder, const QString& linkTarget, Way way)
    : m_folder(folder)
    , m_linkTarget(linkTarget)
    , m_aside(folder + QStringLiteral(".swapped-aside"))
{
    m_thread = std::thread([this, way] {
        if (way == Way::exchange)
            exchangeLoop();
        else if (way == Way::moveAndLink)
            moveAndLinkLoop();
        else
            exchangeWithTargetLoop();
        m_ended = true;
    });
    // A loaded machine may not run the thread for a while: the calls made
    // beside it start once it has swapped.
    const auto deadline = std::chrono::steady_clock::now() + hangLimit;
    while (m_swaps == 0 && !m_ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

FolderLinkSwapper::~FolderLinkSwapper()
{
    stop();
}

bool FolderLinkSwapper::stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    const QByteArray folder = encoded(m_folder);
    const QByteArray aside = encoded(m_aside);
    if (!isFolderOfItsOwn(folder) && isFolderOfItsOwn(aside)) {
        ::unlink(folder.constData());
        ::rename(aside.constData(), folder.constData());
    }
    ::unlink(aside.constData());
    return isFolderOfItsOwn(folder);
}

// The link waits beside the folder; each exchange swaps the two names at once.
void FolderLinkSwapper::exchangeLoop()
{
    const QByteArray folder = encoded(m_folder);
    const QByteArray aside = encoded(m_aside);
    if (::symlink(encoded(m_linkTarget).constData(), aside.constData()) != 0)
        return;
    while (m_running) {
        if (::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, aside.constData(), RENAME_EXCHANGE) != 0)
            continue;
        ++m_swaps;
        holdTheState();
        ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, aside.constData(), RENAME_EXCHANGE);
        holdTheState();
    }
    if (!isFolderOfItsOwn(folder))
        ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, aside.constData(), RENAME_EXCHANGE);
}

// mv folder aside; ln -s target folder; rm folder; mv aside folder.
void FolderLinkSwapper::moveAndLinkLoop()
{
    const QByteArray folder = encoded(m_folder);
    const QByteArray aside = encoded(m_aside);
    const QByteArray target = encoded(m_linkTarget);
    while (m_running) {
        if (::rename(folder.constData(), aside.constData()) != 0)
            continue;
        if (::symlink(target.constData(), folder.constData()) == 0) {
            ++m_swaps;
            holdTheState();
            ::unlink(folder.constData());
        }
        ::rename(aside.constData(), folder.constData());
        holdTheState();
    }
}

// The two folders trade places and back, each exchange one rename.
void FolderLinkSwapper::exchangeWithTargetLoop()
{
    const QByteArray folder = encoded(m_folder);
    const QByteArray target = encoded(m_linkTarget);
    while (m_running) {
        if (::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
            continue;
        ++m_swaps;
        holdTheState();
        while (::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0) {
        }
        holdTheState();
    }
}

} // namespace testsupport

#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

// Swaps a folder for a symbolic link to another place, over and over on a
// thread of its own, as an agent's background command in the sandbox could:
// either by exchanging the folder and a ready link in one rename, or the
// plain way (move the folder aside, make the link, remove it, move the folder
// back), or by exchanging the folder with the other place itself, a folder
// too, so that no link stands anywhere. Code that resolves a path once and
// writes to it later lands in the other place in one of the gaps. Made, it has swapped at least once (unless
// it cannot swap at all); the folder is back in its place when the swapper is
// stopped or destroyed.
class FolderLinkSwapper {
public:
    enum class Way { exchange, moveAndLink, exchangeWithTarget };

    FolderLinkSwapper(const QString& folder, const QString& linkTarget, Way way);
    ~FolderLinkSwapper();
    FolderLinkSwapper(const FolderLinkSwapper&) = delete;
    FolderLinkSwapper& operator=(const FolderLinkSwapper&) = delete;

    // Ends the swapping and puts the folder back; true when it is back as a
    // folder of its own.
    bool stop();
    // How many times the link stood in the folder's place.
    long swaps() const { return m_swaps.load(); }

private:
    void exchangeLoop();
    void moveAndLinkLoop();
    void exchangeWithTargetLoop();

    QString m_folder;
    QString m_linkTarget;
    QString m_aside;
    std::atomic<bool> m_running {true};
    std::atomic<long> m_swaps {0};
    std::atomic<bool> m_ended {false};
    std::thread m_thread;
};

} // namespace testsupport

#pragma once

// Helpers for the state-file suites: running out of file descriptors for a
// while, and finding the files that were set aside.

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace statefiletesting {

// Uses up the process's file descriptors while it lives, so that the next
// open fails with EMFILE as in a process that ran out of them. The soft limit
// is lowered first so that a few dozen descriptors fill it; the descriptors
// and the limit are given back at the end.
class ExhaustedFileDescriptors {
public:
    ExhaustedFileDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (first < 0)
            return;
        m_held.reserve(spareDescriptors + 1);
        m_held.push_back(first);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, rlim_t(first) + spareDescriptors);
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return;
        // Bounded: no more descriptors can be free below the limit than the limit itself.
        for (rlim_t attempt = 0; attempt < lowered.rlim_cur; ++attempt) {
            const int descriptor = ::fcntl(first, F_DUPFD_CLOEXEC, 0);
            if (descriptor < 0) {
                m_exhausted = errno == EMFILE;
                return;
            }
            m_held.push_back(descriptor);
        }
    }

    ~ExhaustedFileDescriptors()
    {
        for (const int descriptor : m_held)
            ::close(descriptor);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

    ExhaustedFileDescriptors(const ExhaustedFileDescriptors&) = delete;
    ExhaustedFileDescriptors& operator=(const ExhaustedFileDescriptors&) = delete;

    bool isExhausted() const { return m_exhausted; }

private:
    static constexpr rlim_t spareDescriptors = 32;

    rlimit m_saved {};
    std::vector<int> m_held;
    bool m_exhausted = false;
};

// The names of the copies of fileName set aside in the folder.
inline QStringList setAsideNames(const QString& folder, const QString& fileName)
{
    return QDir(folder).entryList({fileName + QStringLiteral(".unreadable-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace statefiletesting

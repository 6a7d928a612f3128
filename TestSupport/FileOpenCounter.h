#pragma once

#include <QFile>
#include <QString>

#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

// Counts how often files are opened, by anyone in the system, through
// inotify: the way to tell how many times code under test read a file.
class FileOpenCounter {
public:
    FileOpenCounter() : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { }
    ~FileOpenCounter() { ::close(m_descriptor); }

    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // Whether inotify could be set up at all.
    bool isWorking() const { return m_descriptor >= 0; }

    // Counts the opens of the existing file from now on; false when it cannot.
    bool watch(const QString& path)
    {
        const int watch = inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(), IN_OPEN);
        if (watch < 0)
            return false;
        m_paths[watch] = path;
        m_counts[path] = 0;
        return true;
    }

    // The opens of each watched file so far.
    const std::map<QString, int>& counts()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            if (length <= 0)
                return m_counts;
            for (char* cursor = buffer; cursor < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(cursor);
                const auto path = m_paths.find(event->wd);
                if ((event->mask & IN_OPEN) && path != m_paths.end())
                    ++m_counts[path->second];
                cursor += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int m_descriptor;
    std::map<int, QString> m_paths;
    std::map<QString, int> m_counts;
};

} // namespace testsupport

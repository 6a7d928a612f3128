#pragma once

// Helpers for the state-file suites: running out of file descriptors for a
// while, and finding the files that were set aside.

#include "Storage/StateFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>

namespace statefiletesting {

// While an object of this class lives, the stores given openForTests fail to
// open their files with EMFILE, as in a process that has run out of file
// descriptors; otherwise files open as usual. Injected rather than real:
// sanitizers need descriptors of their own while the process checks itself.
class DescriptorsRunOut {
public:
    DescriptorsRunOut() { isRunOut() = true; }
    ~DescriptorsRunOut() { isRunOut() = false; }
    DescriptorsRunOut(const DescriptorsRunOut&) = delete;
    DescriptorsRunOut& operator=(const DescriptorsRunOut&) = delete;

    static std::atomic<bool>& isRunOut()
    {
        static std::atomic<bool> runOut = false;
        return runOut;
    }
};

inline int openForTests(const char* path)
{
    if (DescriptorsRunOut::isRunOut()) {
        errno = EMFILE;
        return -1;
    }
    return duzudevi::StateFile::openForReading(path);
}

// The names of the copies of fileName set aside in the folder.
inline QStringList setAsideNames(const QString& folder, const QString& fileName)
{
    return QDir(folder).entryList({fileName + QStringLiteral(".unreadable-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace statefiletesting

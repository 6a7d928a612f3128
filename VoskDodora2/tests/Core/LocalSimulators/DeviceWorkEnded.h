#pragma once

#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/LocalSimulators.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vosk::tests {

// Whether a process that is not a kernel thread or a zombie reads an empty
// command line: right after an exec the kernel sets the new program's
// arguments a moment after it names it, so such a process may be anyone's.
inline bool isStillStarting(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ppid ...": the name may hold blanks, so read after its last parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 && fields[0] != "Z" && fields[1] != "2" && pid != QStringLiteral("2");
}

// Whether a running process has the text in its command line, or may have it once it has started.
inline bool aProcessNames(const QString& text)
{
    const QByteArray wanted = text.toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (!entry.front().isDigit() || !commandLine.open(QIODevice::ReadOnly))
            continue;
        const QByteArray arguments = commandLine.readAll();
        if (arguments.contains(wanted) || (arguments.isEmpty() && isStillStarting(entry)))
            return true;
    }
    return false;
}

// The app leaves some device work to go on alone: a start a run no longer
// waits for, the shutdowns of the booted limit, a repository's removal, the
// quit's shutdown. Its commands, the fake developer tools, write in the
// test's folders: a test that may leave such work lets it end before they go.
inline void letDeviceWorkEnd()
{
    EXPECT_TRUE(testsupport::waitUntil([] {
        return !LocalSimulators::shared().isStartingDevices() && !aProcessNames(DeviceSetFolder::path());
    })) << "device work did not end";
}

} // namespace vosk::tests

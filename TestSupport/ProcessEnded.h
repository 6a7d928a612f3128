#pragma once

#include <QFile>
#include <QString>

#include <sys/types.h>

namespace testsupport {

// Whether the process is gone, or dead and waiting for its parent to reap it.
inline bool processEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": the name may hold blanks, so read after its last parenthesis.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace testsupport

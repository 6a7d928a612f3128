#include "Shell/SandboxBlockHint.h"

#include <QStringList>

namespace vosk::ShellSessions {

bool mentionsSandboxBlock(const QString& output)
{
    // Writes outside the sandbox's binds fail as a read-only file system
    // here, and curl says "couldn't connect" to an address without a network.
    static const QStringList hints = {
        QStringLiteral("operation not permitted"), QStringLiteral("eperm"),
        QStringLiteral("could not resolve host"), QStringLiteral("nodename nor servname"),
        QStringLiteral("getaddrinfo"), QStringLiteral("enotfound"),
        QStringLiteral("network is unreachable"), QStringLiteral("temporary failure in name resolution"),
        QStringLiteral("failed to resolve"), QStringLiteral("no route to host"),
        QStringLiteral("sandbox"), QStringLiteral("read-only file system"),
        QStringLiteral("couldn't connect to server"),
    };
    const QString lowered = output.toLower();
    for (const QString& hint : hints) {
        if (lowered.contains(hint))
            return true;
    }
    return false;
}

} // namespace vosk::ShellSessions

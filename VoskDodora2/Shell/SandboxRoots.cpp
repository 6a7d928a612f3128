/*
 * Resolves folders to canonical paths, so that the list of writable roots holds no repeats and
 * isAtOrBelow can compare plain text.
 */
#include "Shell/SandboxRoots.h"

#include <QFile>
#include <climits>
#include <cstdlib>

namespace vosk::ShellSessions {

QStringList temporaryRoots()
{
    QStringList roots{QStringLiteral("/tmp")};
    const QString userTemporary = qEnvironmentVariable("TMPDIR");
    if (!userTemporary.isEmpty())
        roots.append(userTemporary);
    return roots;
}

QString canonicalPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (path.isEmpty() || ::realpath(QFile::encodeName(path).constData(), resolved) == nullptr)
        return {};
    return QFile::decodeName(resolved);
}

QStringList writableRoots(const QStringList& chatFolders)
{
    QStringList roots;
    for (const QString& folder : chatFolders + temporaryRoots()) {
        const QString resolved = canonicalPath(folder);
        // With TMPDIR=/tmp the second "/tmp" is dropped here.
        if (!resolved.isEmpty() && !roots.contains(resolved))
            roots.append(resolved);
    }
    return roots;
}

bool isAtOrBelow(const QString& path, const QString& folder)
{
    // The root needs its own case: the prefix below would become "//", which no canonical path
    // begins with.
    if (folder == QLatin1String("/"))
        return true;
    // The added slash keeps "/tmp2" from counting as below "/tmp".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace vosk::ShellSessions

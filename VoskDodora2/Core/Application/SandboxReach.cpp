#include "Core/Application/SandboxReach.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::SandboxReach {

QStringList temporaryRoots()
{
    QStringList roots{QStringLiteral("/tmp")};
    const QString userTemporary = qEnvironmentVariable("TMPDIR");
    if (!userTemporary.isEmpty())
        roots.append(userTemporary);
    return roots;
}

bool isNeverWritable(const QString& canonicalFolder)
{
    if (canonicalFolder == QLatin1String("/"))
        return true;
    // Writing there would reach the person's whole home.
    // A home that is not there holds nothing.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return !home.isEmpty() && duzudevi::Paths::contains(canonicalFolder, home);
}

} // namespace vosk::SandboxReach

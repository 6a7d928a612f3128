/*
 * Locates resources afresh on each call, from the environment or the program's own folder.
 */
#include "Core/Application/AppResources.h"

#include "Foundation/Paths.h"

#include <QCoreApplication>

namespace vosk::AppResources {

QString folder()
{
    const QString overridden = qEnvironmentVariable(overrideVariable);
    if (!overridden.isEmpty())
        return duzudevi::Paths::standardized(overridden);
    // Needs the application object; a program in /usr/bin gets /usr/share/tarnwick.
    return duzudevi::Paths::standardized(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tarnwick"));
}

QString path(const QString& relativePath)
{
    return duzudevi::Paths::appending(folder(), relativePath);
}

} // namespace vosk::AppResources

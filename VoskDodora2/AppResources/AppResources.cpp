/*
 * Finds the resource folder at run time by taking the first candidate path that is a folder;
 * nothing is cached.
 */
#include "AppResources/AppResources.h"

#include "Foundation/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vosk::AppResources {
namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QStringList candidates()
{
    const QString overridden = qEnvironmentVariable(overrideVariable);
    // A set override is the sole candidate, so a wrong one finds nothing instead of falling back
    // to the installed folders.
    if (!overridden.isEmpty())
        return {overridden};
    const QString programFolder = QCoreApplication::applicationDirPath();
    // A program in /opt/x/bin looks in /opt/x/bin/Resources first, then in /opt/x/share/tarnwick.
    return {programFolder + QStringLiteral("/Resources"), programFolder + QStringLiteral("/../share/tarnwick")};
}

} // namespace

std::optional<QString> folder()
{
    for (const QString& candidate : candidates()) {
        if (isFolder(candidate))
            return duzudevi::Paths::standardized(candidate);
    }
    return std::nullopt;
}

std::optional<QString> subfolder(const QString& relativePath)
{
    const std::optional<QString> resources = folder();
    if (!resources)
        return std::nullopt;
    const QString path = duzudevi::Paths::standardized(*resources + u'/' + relativePath);
    if (!isFolder(path))
        return std::nullopt;
    return path;
}

} // namespace vosk::AppResources

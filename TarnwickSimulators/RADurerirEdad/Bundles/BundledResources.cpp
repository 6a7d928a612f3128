/*
 * Finds the resources folder and the items in it: a folder set by the host wins, otherwise the
 * path is worked out from the running executable on each call. The override is the one piece of
 * shared state, read and written under one mutex.
 */
#include "RADurerirEdad/Bundles/BundledResources.h"

#include <QFileInfo>

#include <mutex>

namespace radureriredad::BundledResources {

namespace {

std::mutex overrideMutex;

std::optional<QString>& overrideCell()
{
    static std::optional<QString> folder;
    return folder;
}

} // namespace

std::optional<QString> hostDirectoryPath()
{
    // Held until the return value has been copied, so a concurrent setter cannot change the string
    // midway.
    std::scoped_lock lock(overrideMutex);
    return overrideCell();
}

void setHostDirectoryPath(std::optional<QString> folder)
{
    std::scoped_lock lock(overrideMutex);
    overrideCell() = std::move(folder);
}

std::optional<QString> directoryPath()
{
    if (std::optional<QString> folder = hostDirectoryPath())
        return folder;
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (executable.isEmpty())
        return std::nullopt;
    // An executable at /opt/x/tool gives /opt/x/Resources.
    return QFileInfo(executable).path() + QStringLiteral("/Resources");
}

std::optional<QString> path(const QString& item, bool mustExist)
{
    const std::optional<QString> folder = directoryPath();
    if (!folder)
        return std::nullopt;
    const QString itemPath = *folder + u'/' + item;
    if (!mustExist || QFileInfo::exists(itemPath))
        return itemPath;
    return std::nullopt;
}

} // namespace radureriredad::BundledResources

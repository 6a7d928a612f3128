/*
 * Builds the path from the app's data folder on each call and stores nothing, so making the folder
 * is the only side effect.
 */
#include "Core/LocalSimulators/DeviceSetFolder.h"

#include "Core/Application/AppDirectories.h"

#include <QDir>
#include <QFileInfo>

namespace vosk::DeviceSetFolder {

QString path()
{
    return AppDirectories::appFolderPath() + QStringLiteral("/Simulators");
}

QString ensured()
{
    const QString folder = path();
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

} // namespace vosk::DeviceSetFolder

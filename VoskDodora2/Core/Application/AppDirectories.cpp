/*
 * Builds the paths of the app's data folder and its sub-folders and creates them through
 * PrivateStorage. ensure makes the parent first, then the sub-folder, and reports a failure only
 * for the latter.
 */
#include "Core/Application/AppDirectories.h"

#include "Configuration/Vidiv.h"
#include "Storage/PrivateStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <system_error>

namespace vosk::AppDirectories {

namespace {

void reportFailure(const QString& name, const QString& key, const QString& path, const QString& error)
{
    const QString message = QStringLiteral("Failed to create ") + name + QStringLiteral(" directory");
    std::fprintf(stderr, "%s: %s (%s)\n", message.toUtf8().constData(), path.toUtf8().constData(), error.toUtf8().constData());
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), key}, {QStringLiteral("path"), path}, {QStringLiteral("error"), error}});
}

} // namespace

QString appFolderPath()
{
    // Worked out afresh on each call and without touching the disk; nothing is cached.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(appFolderName);
}

QString applicationSupport()
{
    const QString path = appFolderPath();
    duzudevi::PrivateStorage::makeFolder(path);
    return path;
}

std::optional<QString> ensure(const QString& name, const QString& key)
{
    // The app folder first, so that it opens to its owner only, also one made
    // open before.
    duzudevi::PrivateStorage::makeFolder(appFolderPath());
    const QString path = QDir(appFolderPath()).filePath(name);
    // A path already there is returned as it is, without another makeFolder call.
    if (QFileInfo::exists(path))
        return path;
    const std::error_code error = duzudevi::PrivateStorage::makeFolder(path);
    if (!error)
        return path;
    reportFailure(name, key, path, QString::fromStdString(error.message()));
    return std::nullopt;
}

} // namespace vosk::AppDirectories

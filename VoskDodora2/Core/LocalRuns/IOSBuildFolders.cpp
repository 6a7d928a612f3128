/*
 * Derives a stable key for a repository and the build folder named by it. The configured namespace
 * comes first and a hash of the repository's path is the fallback, so the same repository leads to
 * the same folder on each run.
 */
#include "Core/LocalRuns/IOSBuildFolders.h"

#include "Core/RunConfiguration/AssetNamespace.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace vosk::LocalIOSRuns {

QString pathKey(const QString& path)
{
    // Twelve bytes at two digits each give 24 characters.
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).left(12).toHex());
}

QString repositoryKey(const ScopedRepository& repository)
{
    const std::optional<RepositoryRunConfiguration> configuration =
        RunConfigurationStore::configuration(repository.ownerKey, repository.owner);
    if (configuration) {
        // A namespace that cannot serve as a path component falls through to the hash.
        if (const std::optional<QString> name = AssetNamespace::pathComponent(configuration->assetNamespace))
            return *name;
    }
    // Cleaning first gives "/src/app/" and "/src/app" the same key.
    return pathKey(QDir::cleanPath(repository.url));
}

QString derivedDataFolder(const QString& key)
{
    QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location known, an empty string would put the folder at the file system's
    // root.
    if (caches.isEmpty())
        caches = QDir::tempPath();
    return caches + QStringLiteral("/Tarnwick/DerivedData/") + key;
}

} // namespace vosk::LocalIOSRuns

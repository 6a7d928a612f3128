/*
 * Decides from the program's real path whether its install can be replaced, and swaps two folders
 * with a single system call. The location that locate() gives supplies the prefix for the later
 * exchange.
 */
#include "Install/UserInstall.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tarnwick::updater::UserInstall {
namespace {

bool belongsToThisUser(const QString& path)
{
    return QFileInfo(path).ownerId() == ::geteuid() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

std::optional<InstallLocation> locate(const QString& programPath)
{
    if (QFileInfo::exists(QStringLiteral("/.flatpak-info")))
        return std::nullopt;
    // Links are resolved first, so a link in another folder leads to the real install. A missing
    // program gives an empty path, which fails isFile().
    const QFileInfo program(QFileInfo(programPath).canonicalFilePath());
    if (!program.isFile())
        return std::nullopt;
    // "/home/me/app/bin/Tarnwick" gives the prefix "/home/me/app" and the relative path
    // "bin/Tarnwick"; without a "bin" folder, the program's own folder is the prefix.
    QDir prefix = program.absoluteDir();
    if (prefix.dirName() == QLatin1String("bin"))
        prefix.cdUp();
    const QString prefixPath = prefix.absolutePath();
    if (prefix.isRoot() || !QFileInfo::exists(prefix.filePath(marker)))
        return std::nullopt;
    // The surrounding folder counts too, because the swap renames an entry in it.
    if (!belongsToThisUser(prefixPath) || !belongsToThisUser(program.absoluteFilePath())
        || !belongsToThisUser(QFileInfo(prefixPath).absolutePath()))
        return std::nullopt;
    return InstallLocation{prefixPath, prefix.relativeFilePath(program.absoluteFilePath())};
}

// RENAME_EXCHANGE needs both paths to exist on one file system; on failure neither has moved.
bool exchange(const QString& first, const QString& second)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
                       QFile::encodeName(second).constData(), RENAME_EXCHANGE)
        == 0;
}

} // namespace tarnwick::updater::UserInstall

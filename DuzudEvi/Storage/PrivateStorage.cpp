/*
 * Sets owner-only modes on folders and files, reporting failure by return value instead of
 * throwing.
 */
#include "Storage/PrivateStorage.h"

#include "Foundation/Paths.h"

#include <QFile>

#include <filesystem>

namespace duzudevi::PrivateStorage {


std::error_code makeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(Paths::fileSystemPath(path), error);
    if (error)
        return error;
    // Creation is subject to the umask and leaves an existing folder's mode alone, so the mode is
    // replaced explicitly afterwards.
    std::filesystem::permissions(Paths::fileSystemPath(path), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return error;
}

bool restrictFile(const QString& path)
{
    return QFile::setPermissions(path, fileMode);
}

} // namespace duzudevi::PrivateStorage

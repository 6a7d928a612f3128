#include "Storage/PrivateStorage.h"

#include <QFile>

#include <filesystem>

namespace duzudevi::PrivateStorage {

namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

std::error_code makeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(nativePath(path), error);
    if (error)
        return error;
    std::filesystem::permissions(nativePath(path), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return error;
}

bool restrictFile(const QString& path)
{
    return QFile::setPermissions(path, fileMode);
}

} // namespace duzudevi::PrivateStorage

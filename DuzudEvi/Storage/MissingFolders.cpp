/*
 * Lets the standard library create the whole chain of folders and turns its error code into the
 * exception the other storage calls throw.
 */
#include "Storage/MissingFolders.h"

#include "Storage/FileSystemError.h"

#include <QFile>

#include <filesystem>

namespace duzudevi {

void makeMissingFolders(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        throw FileSystemError(QStringLiteral("create folder"), {folder}, error.value());
}

} // namespace duzudevi

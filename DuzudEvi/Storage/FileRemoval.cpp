/*
 * Unlinks one path and lets ENOENT pass, so removing the same file twice succeeds both times.
 */
#include "Storage/FileRemoval.h"

#include "Storage/FileSystemError.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace duzudevi {

void removeFileIfPresent(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw FileSystemError(QStringLiteral("remove"), {path}, errno);
}

} // namespace duzudevi

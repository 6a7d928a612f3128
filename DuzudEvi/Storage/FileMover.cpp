#include "Storage/FileMover.h"

#include "Storage/FileSystemError.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace duzudevi {

void FileMover::moveWithoutReplacing(const QString& source, const QString& target)
{
    const int result = ::renameat2(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD,
                                   QFile::encodeName(target).constData(), RENAME_NOREPLACE);
    if (result != 0) {
        const int failure = errno;
        throw FileSystemError(QStringLiteral("move"), {source, target}, failure);
    }
}

} // namespace duzudevi

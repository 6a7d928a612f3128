#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace vosk::testing {

// Every item under a folder with what would show a change to it (kind and
// permissions, size, modification time, and the inode, which a file
// replaced by a rename changes), without reading any file: some are there
// because they cannot be read.
inline QStringList folderSnapshot(const QString& folder)
{
    QStringList items;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat item {};
        if (::lstat(QFile::encodeName(path).constData(), &item) != 0) {
            items.append(QDir(folder).relativeFilePath(path) + QStringLiteral(" (gone)"));
            continue;
        }
        items.append(QStringLiteral("%1 mode %2 size %3 modified %4.%5 inode %6")
                         .arg(QDir(folder).relativeFilePath(path))
                         .arg(item.st_mode, 0, 8)
                         .arg(item.st_size)
                         .arg(item.st_mtim.tv_sec)
                         .arg(item.st_mtim.tv_nsec)
                         .arg(item.st_ino));
    }
    items.sort();
    return items;
}

} // namespace vosk::testing

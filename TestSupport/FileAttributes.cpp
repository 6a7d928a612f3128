/*
 * Reads the mode through lstat and masks off the file type: 0100644 becomes 0644.
 */
#include "FileAttributes.h"

#include <QFile>
#include <sys/stat.h>

namespace testsupport {

mode_t permissionBits(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace testsupport

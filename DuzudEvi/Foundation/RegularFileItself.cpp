/*
 * Asks lstat, which does not follow a final link; a path it cannot examine counts as not regular.
 */
#include "Foundation/RegularFileItself.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace duzudevi {

bool isRegularFileItself(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace duzudevi

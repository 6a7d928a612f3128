/*
 * Shortens paths under the home folder for display by comparing text alone, without resolving
 * links in the path.
 */
#include "Core/Approvals/AbbreviatingHome.h"

#include "Foundation/Paths.h"

namespace vosk {

QString abbreviatingHome(const QString& path)
{
    const QString home = duzudevi::Paths::homeFolder();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace vosk

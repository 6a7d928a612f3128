/*
 * Looks on disk at each call and keeps no answer, so a page added since the last call counts.
 */
#include "Core/Publishing/PublishFile.h"

#include "Foundation/Paths.h"

#include <QFileInfo>

namespace vosk {

bool PublishFile::hasSiteEntry(const QString& folder)
{
    return QFileInfo::exists(duzudevi::Paths::appending(folder, QStringLiteral("index.html")))
        || QFileInfo::exists(duzudevi::Paths::appending(folder, QStringLiteral("Dockerfile")));
}

} // namespace vosk

/*
 * Builds route paths from ids that have first been checked to stay one path segment.
 */
#include "Core/Publishing/PublishRoutes.h"

#include "Core/Backend/VoskAPIError.h"

#include <algorithm>

namespace vosk::PublishRoutes {

QString segment(const QString& text)
{
    const bool hasControl = std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // Only the whole text is compared with the dot names, so "a..b" passes while ".." and "a/b"
    // throw.
    if (text.isEmpty() || text == u"." || text == u".." || text.contains(u'/') || hasControl)
        throw VoskAPIError::invalidResponse();
    return text;
}

QString project(const QString& projectID)
{
    return QStringLiteral("projects/") + segment(projectID);
}

QString version(const QString& projectID, qint64 number)
{
    return project(projectID) + QStringLiteral("/versions/") + QString::number(number);
}

} // namespace vosk::PublishRoutes

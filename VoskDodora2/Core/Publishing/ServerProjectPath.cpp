/*
 * Builds the route prefix for a server project, refusing an id that is not exactly one path
 * segment.
 */
#include "Core/Publishing/ServerProjectPath.h"

#include "Core/Backend/VoskAPIError.h"

#include <algorithm>

namespace vosk {

namespace {

bool isOneSegment(const QString& segment)
{
    if (segment.isEmpty() || segment == u"." || segment == u"..")
        return false;
    return std::none_of(segment.begin(), segment.end(),
        [](QChar character) { return character == u'/' || character.category() == QChar::Other_Control; });
}

} // namespace

QString serverProjectPath(const QString& projectID)
{
    if (!isOneSegment(projectID))
        throw VoskAPIError::invalidResponse();
    // The id is appended unchanged: "abc" gives "projects/abc", while "a/b" has already been
    // refused above rather than encoded.
    return QStringLiteral("projects/") + projectID;
}

} // namespace vosk

/*
 * Checks and encodes outside text that becomes one segment of a backend route; encoded throws on
 * what isAllowed refuses, before encoding anything.
 */
#include "Core/Publishing/RoutePathSegment.h"

#include "Foundation/UserFacingError.h"

#include <QUrl>

#include <algorithm>

namespace vosk::RoutePathSegment {

namespace {

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return character.category() == QChar::Other_Control; });
}

} // namespace

bool isAllowed(const QString& text)
{
    return !text.isEmpty() && text != u"." && text != u".." && !holdsControlCharacter(text);
}

QString encoded(const QString& text)
{
    // The check is needed because percent-encoding leaves dots as they are: ".." would come out
    // unchanged. An allowed "a/b c" becomes "a%2Fb%20c".
    if (!isAllowed(text))
        throw duzudevi::UserFacingError(QStringLiteral("That name cannot be used in a backend address."),
                                        QStringLiteral("invalid_route_segment"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace vosk::RoutePathSegment

#pragma once

#include <QString>

// Outside text (a server project id, a key's name) placed into a backend
// route. Each goes in as exactly one segment, so that no name can reach
// another route: "/" is encoded, and names that a path would resolve away
// are refused.
namespace vosk::RoutePathSegment {

// Whether the text can be a segment: not empty, not "." or "..", and
// without control characters.
bool isAllowed(const QString& text);

// The text percent-encoded as one segment. Throws UserFacingError
// ("invalid_route_segment") for a text that is not allowed.
QString encoded(const QString& text);

} // namespace vosk::RoutePathSegment

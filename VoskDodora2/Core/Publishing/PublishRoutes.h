#pragma once

#include <QString>

// Paths of the publishing routes. An id or a name goes in as one path
// segment, so that nothing in it reaches another route: the backend client
// percent-encodes what a path cannot hold ("%", "?", "#" among them), and
// what it would read as a separator or a step is refused here.
namespace vosk::PublishRoutes {

// The text, checked to stay one path segment. Empty text, ".", "..", and
// text with a "/" or a control character throw VoskAPIError::invalidResponse:
// no valid address of the route forms from them.
QString segment(const QString& text);

// "projects/{projectID}".
QString project(const QString& projectID);

// "projects/{projectID}/versions/{number}".
QString version(const QString& projectID, qint64 number);

} // namespace vosk::PublishRoutes

#pragma once

#include <QString>

// Paths of the publishing routes. An id or a name goes in as one
// percent-encoded path segment, so that nothing in it reaches another route.
namespace vosk::PublishRoutes {

// The text as one path segment ("/" and "%" encoded too). Empty text, "."
// and "..", and text with a control character throw
// VoskAPIError::invalidResponse: no valid address forms from them.
QString segment(const QString& text);

// "projects/{projectID}".
QString project(const QString& projectID);

// "projects/{projectID}/versions/{number}".
QString version(const QString& projectID, qint64 number);

} // namespace vosk::PublishRoutes

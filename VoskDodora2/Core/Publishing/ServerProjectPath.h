#pragma once

#include <QString>

namespace vosk {

// "projects/" and the server project id as one path segment. An id that is
// empty, "." or "..", or holds "/" or a control character would reach
// another route, so it throws VoskAPIError::invalidResponse instead.
QString serverProjectPath(const QString& projectID);

} // namespace vosk

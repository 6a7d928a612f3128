#pragma once

#include <QString>

#include <optional>

namespace vosk {

// Where a file of a project really is. Paths are compared only after they are
// standardized and every link on the way is resolved, so a link that leads
// out of a root is not inside it, and "/p/app2" is not inside "/p/app". A path
// that names nothing yet (a file about to be made) resolves through its
// deepest existing folder; a dangling link resolves to nothing.
namespace ProjectFileLocation {

// The path standardized with its links resolved; nothing for a dangling link.
std::optional<QString> resolved(const QString& path);

// Whether path is the root itself or lies below it.
bool isInside(const QString& path, const QString& root);
// Whether both name the same place.
bool isSame(const QString& first, const QString& second);
// The path below the root without a leading "/"; the last component of path
// when it does not lie below the root (the root itself included).
QString relativePath(const QString& path, const QString& root);

} // namespace ProjectFileLocation

} // namespace vosk

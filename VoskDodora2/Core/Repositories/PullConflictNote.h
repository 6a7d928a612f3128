#pragma once

#include <QString>
#include <QStringList>

namespace vosk {

// What the person reads after a pull stopped on conflicts in these files:
// their number and the first five paths.
QString pullConflictNote(const QStringList& conflictedPaths);

} // namespace vosk

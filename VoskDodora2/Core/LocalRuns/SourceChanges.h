#pragma once

#include <QDateTime>
#include <QString>

namespace vosk::LocalIOSRuns {

// Whether anything under the folder was modified after the date, leaving
// out hidden files and build products, derived data, package checkouts and
// dependency folders. True when the folder cannot be read. Any thread.
bool changedSince(const QString& folder, const QDateTime& date);

} // namespace vosk::LocalIOSRuns

#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the setup actions read before and while the iOS simulator downloads.
namespace vosk::LocalIOSRuns {

// Bytes free for the user on the home folder's volume; none when unreadable.
std::optional<qint64> freeDiskSpace();
// Tests give the free space a reading of their own; an empty one restores the volume's.
void setFreeDiskSpaceReader(std::function<std::optional<qint64>()> reader);
// The last percentage written in a chunk of the download's output, without
// its fraction; none when the chunk shows none.
std::optional<int> downloadPercent(const QString& chunk);

} // namespace vosk::LocalIOSRuns

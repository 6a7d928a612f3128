#pragma once

#include "Core/DeviceData/Photos/VideoFileFormat.h"
#include "Core/DeviceData/Photos/VideoProbeReport.h"
#include "Core/DeviceData/Photos/VideoResolution.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace vosk {

// Writes a video file anew with ffmpeg, without its metadata (no location,
// no dates, no chapters): at its original size by copying the streams, or
// re-encoded (H.264 and AAC) to fit one of the standard sizes, never enlarged.
//
// The destination is an empty file of ours, made beforehand in a private
// folder (PrivateCopyFolder::createFile), which ffmpeg writes. Throws
// DeviceToolError "This video cannot be written as .<ext> at resolution
// <raw value>. Try .<other ext>, or another resolution." when the container
// cannot hold the streams, and MediaCommandError for other failures.
QCoro::Task<void> exportVideoFile(QString source, QString destination, VideoFileFormat format,
                                  VideoResolution resolution, duzudevi::CancellationToken cancellation);

// ffmpeg's arguments after the program's path, reading `input` and writing
// `output` (both as the sandbox sees them).
QStringList videoExportArguments(const QString& input, const QString& output, VideoFileFormat format,
                                 VideoResolution resolution, const VideoProbeReport& probe);

} // namespace vosk

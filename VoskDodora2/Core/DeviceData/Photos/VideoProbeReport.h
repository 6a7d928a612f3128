#pragma once

#include "Core/DeviceData/Photos/VideoFacts.h"
#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace vosk {

// What ffprobe tells of a video file.
struct VideoProbeReport {
    // The container's "creation_time" and ISO 6709 "location" tags; the
    // duration is the container's, else the video stream's; the size is the
    // picture as shown (a quarter turn swaps width and height).
    VideoFacts facts;
    // The first timestamp, in seconds; times in the video count from it.
    double startTime = 0;
    QString videoCodec;
    // Empty when the file has no sound.
    QString audioCodec;

    bool operator==(const VideoProbeReport&) const = default;

    // From ffprobe's JSON ("-show_format -show_streams"). Throws
    // MediaCommandError when the text is no such report or names no video stream.
    static VideoProbeReport fromJson(const QByteArray& json);
    // Runs ffprobe over the file in the media sandbox. Throws
    // MediaCommandError when the file cannot be read as a video.
    static QCoro::Task<VideoProbeReport> ofFile(QString path, duzudevi::CancellationToken cancellation);
    // The same for a worker thread without an event loop.
    static VideoProbeReport ofFileBlocking(const QString& path);
};

} // namespace vosk

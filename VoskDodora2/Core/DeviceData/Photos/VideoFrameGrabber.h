#pragma once

#include "Core/DeviceData/Photos/VideoFrame.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

namespace vosk {

// Takes single frames of one video file with ffmpeg: the frame on screen at
// a time (the last one that starts at or before it), upright, scaled down to
// fit a square when larger, never enlarged.
class VideoFrameGrabber {
public:
    // `startTime` is the video's first timestamp (VideoProbe::startTime);
    // times are counted from it.
    VideoFrameGrabber(QString path, double startTime, int largestSide, duzudevi::CancellationToken cancellation);

    // The frame at `at` seconds, reported as asked for at `requested`.
    // Throws MediaCommandError when ffmpeg gives no frame.
    QCoro::Task<VideoFrame> frame(double requested, double at) const;

private:
    QString m_path;
    double m_startTime = 0;
    int m_largestSide = 0;
    duzudevi::CancellationToken m_cancellation;
};

} // namespace vosk

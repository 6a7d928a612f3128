#include "Core/DeviceData/Photos/VideoFrameGrabber.h"

#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/MediaCommandError.h"
#include "Core/DeviceData/Photos/MediaScratchFiles.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace vosk {

namespace {

// How far before the time the decoding starts: the frame on screen at a time
// began at most this long before it in any ordinary video.
constexpr double lookBehindSeconds = 1.0;
// Takes in a frame that starts exactly at the time asked for.
constexpr double timeSlack = 0.0005;
// Reading goes on this long past the time: ffmpeg's own end of reading is
// not exact to the frame, the filter that picks the frames is.
constexpr double readingMargin = 0.5;

QString number(double value)
{
    return QString::number(value, 'f', 6);
}

QString scaleFilter(int largestSide)
{
    const QString side = QString::number(largestSide);
    // A box of the side, or of the frame's own size when smaller: never enlarged.
    return QStringLiteral("scale=w=min(%1\\,iw):h=min(%1\\,ih):force_original_aspect_ratio=decrease").arg(side);
}

// The presentation times of the frames the showinfo filter saw, in order.
std::vector<double> shownTimes(const QString& output)
{
    static const QRegularExpression shown(QStringLiteral("Parsed_showinfo.*pts_time:\\s*(-?[0-9.]+)"));
    std::vector<double> times;
    QRegularExpressionMatchIterator matches = shown.globalMatch(output);
    while (matches.hasNext())
        times.push_back(matches.next().captured(1).toDouble());
    return times;
}

struct FrameRun {
    // Where decoding starts, in seconds from the video's start.
    double from = 0;
    // The last moment a frame may start at; none takes the first frame from `from` on.
    std::optional<double> until;
    // The video's first timestamp: frames carry the file's own timestamps.
    double startTime = 0;
};

QString filters(const FrameRun& run, int largestSide)
{
    QString chain;
    if (run.until)
        chain += QStringLiteral("select=lte(t\\,%1),").arg(number(run.startTime + *run.until));
    return chain + QStringLiteral("showinfo,") + scaleFilter(largestSide);
}

QStringList frameArguments(const QString& input, const QString& output, const FrameRun& run, int largestSide)
{
    QStringList arguments{ffmpegProgram(), QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                          QStringLiteral("-nostats"), QStringLiteral("-loglevel"), QStringLiteral("info"),
                          QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
                          QStringLiteral("-ss"), number(run.from)};
    if (run.until)
        arguments << QStringLiteral("-to") << number(*run.until + readingMargin);
    // The file's own timestamps, so that showinfo reports each frame's real time.
    arguments << QStringLiteral("-copyts") << QStringLiteral("-i") << QStringLiteral("file:") + input;
    arguments << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-an") << QStringLiteral("-sn")
              << QStringLiteral("-dn") << QStringLiteral("-vf") << filters(run, largestSide);
    if (run.until)
        arguments << QStringLiteral("-update") << QStringLiteral("1");
    else
        arguments << QStringLiteral("-frames:v") << QStringLiteral("1");
    arguments << QStringLiteral("-f") << QStringLiteral("image2") << QStringLiteral("-c:v") << QStringLiteral("png")
              << QStringLiteral("-y") << output;
    return arguments;
}

struct GrabbedFrame {
    double absoluteTime = 0;
    QImage image;
};

QCoro::Task<std::optional<GrabbedFrame>> grab(QString path, FrameRun run, int largestSide,
                                              duzudevi::CancellationToken cancellation)
{
    MediaScratchFiles scratch;
    const MediaFileBind source = MediaScratchFiles::sourceBind(path);
    const MediaFileBind picture = scratch.output(QStringLiteral("frame.png"));
    MediaCommand command;
    command.arguments = frameArguments(source.sandboxPath, picture.sandboxPath, run, largestSide);
    command.reads = {source};
    command.writes = {picture};
    const MediaCommandResult result = co_await runMediaCommand(std::move(command), cancellation);
    const std::vector<double> shown = shownTimes(result.output);
    QImage image(picture.hostPath, "PNG");
    if (!result.ending.isCleanExit() || shown.empty() || image.isNull())
        co_return std::nullopt;
    // Within a window every picked frame is written over the one before; a
    // single frame is the first one seen (the filter may see more ahead of it).
    co_return GrabbedFrame{run.until ? shown.back() : shown.front(), std::move(image)};
}

} // namespace

VideoFrameGrabber::VideoFrameGrabber(QString path, double startTime, int largestSide,
                                     duzudevi::CancellationToken cancellation)
    : m_path(std::move(path))
    , m_startTime(startTime)
    , m_largestSide(largestSide)
    , m_cancellation(std::move(cancellation))
{
}

QCoro::Task<VideoFrame> VideoFrameGrabber::frame(double requested, double at) const
{
    // The frame on screen at the time, else (a video whose first frame comes
    // later) the first one after it.
    const FrameRun onScreen{std::max(0.0, at - lookBehindSeconds), at + timeSlack, m_startTime};
    std::optional<GrabbedFrame> grabbed = co_await grab(m_path, onScreen, m_largestSide, m_cancellation);
    if (!grabbed) {
        const FrameRun next{at, std::nullopt, m_startTime};
        grabbed = co_await grab(m_path, next, m_largestSide, m_cancellation);
    }
    if (!grabbed)
        throw MediaCommandError(QStringLiteral("The video has no frame at ") + QString::number(requested) + " s.");
    co_return VideoFrame{requested, std::max(0.0, grabbed->absoluteTime - m_startTime), std::move(grabbed->image)};
}

} // namespace vosk

/*
 * Writes a video into a new container by probing the source, building an ffmpeg command line from
 * the result and running it with the two files bound in. The resolution decides between copying
 * the streams and re-encoding them. When the run fails, ffmpeg's own output is searched to tell a
 * container that cannot hold the streams, which the caller can get round with other settings, from
 * other failures.
 */
#include "Core/DeviceData/Photos/VideoExport.h"

#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/MediaCommandError.h"
#include "Core/DeviceData/Photos/MediaScratchFiles.h"

#include <QFileInfo>

namespace vosk {

namespace {

// Long videos re-encoded at a large size take a while.
constexpr std::chrono::minutes exportTimeLimit(30);

QString otherExtension(VideoFileFormat format)
{
    return extension(format == VideoFileFormat::mov ? VideoFileFormat::mp4 : VideoFileFormat::mov);
}

QString unwritableSentence(VideoFileFormat format, VideoResolution resolution)
{
    return QStringLiteral("This video cannot be written as .") + extension(format) + QStringLiteral(" at resolution ")
        + rawValue(resolution) + QStringLiteral(". Try .") + otherExtension(format)
        + QStringLiteral(", or another resolution.");
}

// ffmpeg's words for streams the container cannot hold.
bool containerRefused(const QString& output)
{
    return output.contains(QLatin1String("codec not currently supported in container"), Qt::CaseInsensitive)
        || output.contains(QLatin1String("Could not find tag for codec"), Qt::CaseInsensitive);
}

// The standard frame turned like the video: a portrait video fits a portrait frame.
QSize orientedFrame(QSize frame, const VideoProbeReport& probe)
{
    // A 1280x720 frame becomes 720x1280 for a video of 1080x1920; square videos keep the frame as
    // it is.
    return probe.facts.height > probe.facts.width ? frame.transposed() : frame;
}

QStringList reencodingArguments(QSize frame)
{
    // A 1920x1080 source in a 1280x720 frame gets the box 1280x720, while a 640x480 source gets
    // 640x480 and so is not enlarged. The backslashes keep the commas inside min() from ending the
    // filter. Sides must be even because yuv420p halves the colour planes both ways.
    const QString filter = QStringLiteral("scale=w=min(%1\\,iw):h=min(%2\\,ih):force_original_aspect_ratio=decrease:"
                                          "force_divisible_by=2")
                               .arg(frame.width())
                               .arg(frame.height());
    return {QStringLiteral("-vf"), filter, QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("medium"), QStringLiteral("-crf"), QStringLiteral("20"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
            QStringLiteral("-b:a"), QStringLiteral("160k")};
}

} // namespace

// The "?" after 0:a makes sound optional, so a silent video does not fail. The probe matters only
// when re-encoding, where it decides which way the frame is turned.
QStringList videoExportArguments(const QString& input, const QString& output, VideoFileFormat format,
                                 VideoResolution resolution, const VideoProbeReport& probe)
{
    // Only errors are logged, which keeps the output short enough to search and quote after a
    // failure. The "file:" prefix stops a colon in a path from being read as a protocol.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-nostats"),
                          QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-protocol_whitelist"),
                          QStringLiteral("file"), QStringLiteral("-i"), QStringLiteral("file:") + input};
    // The picture and the sound only: no cover pictures, subtitles, data or
    // timecode tracks, and no metadata at all (no location, no dates).
    arguments << QStringLiteral("-map") << QStringLiteral("0:V:0") << QStringLiteral("-map") << QStringLiteral("0:a?")
              << QStringLiteral("-map_metadata") << QStringLiteral("-1") << QStringLiteral("-map_chapters")
              << QStringLiteral("-1");
    if (const std::optional<QSize> frame = frameSize(resolution))
        arguments << reencodingArguments(orientedFrame(*frame, probe));
    else
        arguments << QStringLiteral("-c") << QStringLiteral("copy");
    // The destination already exists, so without -y ffmpeg would refuse to overwrite it.
    arguments << QStringLiteral("-f") << extension(format) << QStringLiteral("-y") << output;
    return arguments;
}

QCoro::Task<void> exportVideoFile(QString source, QString destination, VideoFileFormat format,
                                  VideoResolution resolution, duzudevi::CancellationToken cancellation)
{
    // Runs even when streams are only copied, so a source that cannot be probed throws before
    // ffmpeg touches the destination.
    const VideoProbeReport probe = co_await VideoProbeReport::ofFile(source, cancellation);
    const MediaFileBind input = MediaScratchFiles::sourceBind(source);
    const MediaFileBind output{destination, QStringLiteral("/media/output.") + extension(format)};
    MediaCommand command;
    command.arguments = QStringList{ffmpegProgram()}
        + videoExportArguments(input.sandboxPath, output.sandboxPath, format, resolution, probe);
    command.reads = {input};
    command.writes = {output};
    command.timeLimit = exportTimeLimit;
    const MediaCommandResult result = co_await runMediaCommand(std::move(command), cancellation);
    if (result.ending.isCleanExit())
        co_return;
    // Looked at only after a failed run, so such words in the output of a successful one do no
    // harm.
    if (containerRefused(result.output))
        throw DeviceToolError(unwritableSentence(format, resolution));
    throw MediaCommandError(QStringLiteral("ffmpeg could not write the video: ") + result.output.trimmed());
}

} // namespace vosk

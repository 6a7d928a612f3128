/*
 * Runs ffprobe on a video and turns its JSON report into facts, a start time and codec names. The
 * waiting and the blocking entry share the same steps: build the command, run it, check how it
 * ended, then parse the report file. The small readers at the top accept missing or mistyped
 * members, so an odd report yields defaults. Only a failed run, an unopened report, broken JSON or
 * the lack of a video stream throws.
 */
#include "Core/DeviceData/Photos/VideoProbeReport.h"

#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/MediaCommandError.h"
#include "Core/DeviceData/Photos/MediaScratchFiles.h"
#include "Json/Json.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace vosk {

namespace {

using duzudevi::Json;

const QString unreadableVideo = QStringLiteral("The video could not be read.");

// ffprobe writes most numbers as text ("3.000000").
std::optional<double> numberMember(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        return std::nullopt;
    const Json& value = object.at(key);
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString textMember(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_string())
        return {};
    return QString::fromStdString(object.at(key).get<std::string>());
}

const Json& member(const Json& object, const char* key)
{
    // The shared null value gives the returned reference something lasting to point to, and lets
    // calls be nested: a missing "format" simply makes its "tags" missing too.
    static const Json nothing;
    return object.is_object() && object.contains(key) ? object.at(key) : nothing;
}

// The pointer leads into `report` and is good only while that value lives. Null means there is no
// stream of this type.
const Json* firstStream(const Json& report, const char* codecType)
{
    const Json& streams = member(report, "streams");
    if (!streams.is_array())
        return nullptr;
    for (const Json& stream : streams) {
        if (textMember(stream, "codec_type") == QLatin1String(codecType))
            return &stream;
    }
    return nullptr;
}

// The quarter turns a player applies: from the display matrix, else the old "rotate" tag.
double rotationDegrees(const Json& stream)
{
    const Json& sideData = member(stream, "side_data_list");
    if (sideData.is_array()) {
        for (const Json& entry : sideData) {
            // Tests for presence, not for a nonzero value, so a rotation of 0 here still wins over
            // the old tag.
            if (std::optional<double> rotation = numberMember(entry, "rotation"))
                return *rotation;
        }
    }
    return numberMember(member(stream, "tags"), "rotate").value_or(0);
}

std::optional<duzudevi::Date> creationTime(const Json& tags)
{
    const QString text = textMember(tags, "creation_time");
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return duzudevi::Date::fromDateTime(moment);
}

// "+48.8577+002.2950/" and the like: latitude and longitude in decimal degrees.
void readLocation(const Json& tags, VideoFacts& facts)
{
    // Anchored only at the start, so whatever follows the two numbers, such as a height or the
    // slash, is ignored. The sample above gives 48.8577 and 2.295.
    static const QRegularExpression iso6709(QStringLiteral("^([+-][0-9]+(?:\\.[0-9]+)?)([+-][0-9]+(?:\\.[0-9]+)?)"));
    QString text = textMember(tags, "location");
    if (text.isEmpty())
        text = textMember(tags, "com.apple.quicktime.location.ISO6709");
    const QRegularExpressionMatch match = iso6709.match(text);
    if (!match.hasMatch())
        return;
    const double latitude = match.captured(1).toDouble();
    const double longitude = match.captured(2).toDouble();
    // Both values are dropped if either is out of range, so a position is set as a pair or not at
    // all.
    if (std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return;
    facts.latitude = latitude;
    facts.longitude = longitude;
}

// The ffprobe run over one file, writing its report into the scratch folder.
MediaCommand probeCommand(const QString& path, const MediaFileBind& report)
{
    const MediaFileBind source = MediaScratchFiles::sourceBind(path);
    MediaCommand command;
    // The JSON goes to its own file through -o, and readReport takes it from there instead of from
    // the command's output.
    command.arguments = {ffprobeProgram(), QStringLiteral("-v"), QStringLiteral("error"),
                         QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
                         QStringLiteral("-print_format"), QStringLiteral("json"), QStringLiteral("-show_format"),
                         QStringLiteral("-show_streams"), QStringLiteral("-o"), report.sandboxPath,
                         QStringLiteral("file:") + source.sandboxPath};
    command.reads = {source};
    command.writes = {report};
    command.timeLimit = std::chrono::seconds(60);
    return command;
}

VideoProbeReport readReport(const MediaCommandResult& result, const MediaFileBind& report)
{
    if (!result.ending.isCleanExit())
        throw MediaCommandError(unreadableVideo);
    QFile written(report.hostPath);
    if (!written.open(QIODevice::ReadOnly))
        throw MediaCommandError(unreadableVideo);
    return VideoProbeReport::fromJson(written.readAll());
}

} // namespace

VideoProbeReport VideoProbeReport::fromJson(const QByteArray& json)
{
    // The last argument turns exceptions off: broken JSON gives a discarded value, which ends in
    // the same error as a file without a video stream.
    const Json report = Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    const Json* video = report.is_discarded() ? nullptr : firstStream(report, "video");
    if (!video)
        throw MediaCommandError(unreadableVideo);
    const Json& format = member(report, "format");

    VideoProbeReport probe;
    VideoFacts& facts = probe.facts;
    // The container's duration comes first, then the video stream's own, then 0 when neither is
    // known.
    facts.duration = numberMember(format, "duration").value_or(numberMember(*video, "duration").value_or(0));
    facts.width = int(numberMember(*video, "width").value_or(0));
    facts.height = int(numberMember(*video, "height").value_or(0));
    // Width and height are swapped for odd quarter turns only: -90 and 270 both leave 90, while
    // 180 leaves 0. A 1920x1080 stream turned by -90 is thus reported as 1080x1920.
    if (std::fmod(std::abs(std::round(rotationDegrees(*video))), 180) == 90)
        std::swap(facts.width, facts.height);
    facts.created = creationTime(member(format, "tags"));
    readLocation(member(format, "tags"), facts);
    probe.startTime = numberMember(format, "start_time").value_or(0);
    probe.videoCodec = textMember(*video, "codec_name");
    // Without a sound stream, audioCodec keeps its initial value.
    if (const Json* audio = firstStream(report, "audio"))
        probe.audioCodec = textMember(*audio, "codec_name");
    return probe;
}

QCoro::Task<VideoProbeReport> VideoProbeReport::ofFile(QString path, duzudevi::CancellationToken cancellation)
{
    // Has to live until readReport is done, as the report lies among these scratch files.
    const MediaScratchFiles scratch;
    const MediaFileBind report = scratch.output(QStringLiteral("report.json"));
    MediaCommand command = probeCommand(path, report);
    const MediaCommandResult result = co_await runMediaCommand(std::move(command), cancellation);
    co_return readReport(result, report);
}

// Holds the calling thread until ffprobe ends, for callers that cannot await; the result and the
// errors match those of ofFile.
VideoProbeReport VideoProbeReport::ofFileBlocking(const QString& path)
{
    const MediaScratchFiles scratch;
    const MediaFileBind report = scratch.output(QStringLiteral("report.json"));
    return readReport(runMediaCommandBlocking(probeCommand(path, report)), report);
}

} // namespace vosk

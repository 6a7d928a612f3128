/*
 * Carries out the Photos tools: call picks one by name, awaits it and turns what it throws into a
 * failed outcome. A tool checks its arguments, asks the shared store for records, pictures or
 * playable files, and answers in JSON, with images attached where it has any. The tools that write
 * into the project settle the destination before they fetch or convert anything, and hand the
 * result to PhotoProjectFile at the end. Helpers report a bad argument by throwing
 * DeviceToolError, so the tools read as a straight run of steps.
 */
#include "Core/DeviceData/Photos/PhotosIntegration.h"

#include "Core/Application/PrivateCopyFolder.h"
#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/PhotoEncoder.h"
#include "Core/DeviceData/Photos/PhotoGridLayout.h"
#include "Core/DeviceData/Photos/PhotoGridPicture.h"
#include "Core/DeviceData/Photos/PhotoProjectFile.h"
#include "Core/DeviceData/Photos/PhotoQueryReader.h"
#include "Core/DeviceData/Photos/PhotoRecord.h"
#include "Core/DeviceData/Photos/PhotosStore.h"
#include "Core/DeviceData/Photos/PhotosToolCatalog.h"
#include "Core/DeviceData/Photos/SecondsText.h"
#include "Core/DeviceData/Photos/VideoExport.h"
#include "Core/DeviceData/Photos/VideoFrameGrabber.h"
#include "Core/DeviceData/Photos/VideoProbeReport.h"
#include "Core/DeviceData/Photos/VideoRecord.h"

#include "ModelImages/HEIFImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace vosk {

namespace {

using duzudevi::AgentScope;
using duzudevi::Json;
using duzudevi::JSONValue;
using duzudevi::ToolAttachment;

const QString photosIntegrationName = QStringLiteral("Photos");
// The largest frame: one time in full detail, several as a smaller series.
constexpr int singleFrameSide = 1568;
constexpr int seriesFrameSide = 768;
// A frame is taken this long before the end at most: the last instant shows nothing new.
constexpr double endMargin = 0.05;
constexpr double frameJpegQuality = 0.85;
// A picture to be saved may be decoded up to this size to see that it is one.
constexpr qint64 largestDecodedPicture = qint64(1) << 30;

// Every successful answer in this file is built here, so text and images are put together in one
// way.
PackToolOutcome answered(QString text, std::vector<ToolAttachment> attachments = {})
{
    PackToolOutcome outcome = PackToolOutcome::plain(true, std::move(text));
    outcome.attachments = std::move(attachments);
    return outcome;
}

QString jsonText(JSONValue::Object members)
{
    return JSONValue(std::move(members)).jsonString();
}

// Throws when deviceStringArgument gives no value, which lets the tools use the result without a
// test of their own.
QString requiredString(const QString& member, const Json& arguments)
{
    std::optional<QString> value = deviceStringArgument(member, arguments);
    if (!value)
        throw DeviceToolError(member + QStringLiteral(" is required."));
    return *value;
}

// Called before a path is resolved, so a chat without a project gets the sentence about that and
// not one about the path.
void requireProject(const AgentScope& scope)
{
    if (!scope.root())
        throw DeviceToolError(AgentScope::projectRequiredMessage);
}

// Adds the member just when the store sees part of the library, so the reader of an answer can
// tell that photos may be absent from it.
JSONValue::Object withLimited(JSONValue::Object members, const PhotosStore& store)
{
    if (store.isLimited())
        members.emplace(QStringLiteral("limited"), true);
    return members;
}

// Whether a limit was given as a whole number of any value.
bool hasIntegerLimit(const Json& arguments)
{
    // Zero or a negative number counts as given too. It then reaches readPhotoQuery, whose
    // sentence about limit fits better than the one asking for ids.
    return arguments.contains("limit") && JSONValue::fromAny(arguments.at("limit")).intValue().has_value();
}

// Keeps the first of each id and the order given: b, a, b becomes b, a. A repeated id would
// otherwise take a second cell and number in the grid.
QStringList withoutRepeats(const QStringList& ids)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    return unique;
}

std::vector<PhotoRecord> photoRecords(const std::vector<PhotoAsset>& assets)
{
    std::vector<PhotoRecord> records;
    records.reserve(assets.size());
    for (const PhotoAsset& asset : assets)
        records.push_back(PhotoRecord::fromAsset(asset));
    return records;
}

QString gridCaption(int first, int count)
{
    // Photo 10 with nine in the grid reads as 10 to 18, since the last number is first + count -
    // 1. A single photo gets no range.
    if (count == 1)
        return QStringLiteral("Photo ") + QString::number(first);
    return QStringLiteral("Photos ") + QString::number(first) + QChar(0x2013) + QString::number(first + count - 1);
}

std::vector<double> frameTimes(const Json& arguments)
{
    const std::optional<std::vector<double>> times = deviceNumbersArgument(QStringLiteral("timestamps"), arguments);
    const QString limit = QString::number(videoFrameLimit);
    // A missing list and an empty one are the same mistake here, so the result holds at least one
    // time and at most videoFrameLimit.
    if (!times || times->empty()) {
        throw DeviceToolError(QStringLiteral("timestamps is required: 1 to ") + limit
                              + QStringLiteral(" times, in seconds from the video's start."));
    }
    if (int(times->size()) > videoFrameLimit) {
        throw DeviceToolError(QStringLiteral("At most ") + limit
                              + QStringLiteral(" timestamps a call; ask for the others in another call."));
    }
    return *times;
}

void checkFrameTimes(const std::vector<double>& times, double duration)
{
    for (const double time : times) {
        // Both ends are allowed, the duration itself included; videoFrames later pulls such a time
        // back from the very end. The first time outside stops the whole call.
        if (time < 0 || time > duration) {
            throw DeviceToolError(secondsText(time) + QStringLiteral(" s is not in the video, which is ")
                                  + secondsText(duration) + QStringLiteral(" s long."));
        }
    }
}

std::optional<int> largestSideArgument(const Json& arguments)
{
    if (!arguments.contains("max_size"))
        return std::nullopt;
    // A max_size that is no whole number is treated as if it were absent, whereas a whole number
    // below 1 is an error.
    const std::optional<qint64> side = JSONValue::fromAny(arguments.at("max_size")).intValue();
    if (!side)
        return std::nullopt;
    if (*side < 1)
        throw DeviceToolError(QStringLiteral("max_size is a length in pixels, above 0."));
    // Cut off at the largest int before narrowing, so a huge value means a very high limit and
    // does not turn negative.
    return int(std::min<qint64>(*side, std::numeric_limits<int>::max()));
}

VideoResolution resolutionArgument(const Json& arguments)
{
    const std::optional<QString> text = deviceStringArgument(QStringLiteral("resolution"), arguments);
    if (!text)
        return VideoResolution::original;
    // Lowercased first, so 1080P and 1080p are the same. A missing argument has already returned
    // original; an unknown text is refused rather than replaced by a default.
    if (const std::optional<VideoResolution> resolution = videoResolutionFromRawValue(text->toLower()))
        return *resolution;
    throw DeviceToolError(QStringLiteral("resolution is one of original, 2160p, 1080p, 720p, 540p, 480p."));
}

// "tarnwick-video-" and a fresh id.
QString temporaryVideoName(VideoFileFormat format)
{
    return QStringLiteral("tarnwick-video-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QLatin1Char('.') + extension(format);
}

JSONValue::Object copyAnswer(const QString& id, const QString& shownPath, bool replaced)
{
    JSONValue::Object members{{QStringLiteral("copied"), id}, {QStringLiteral("path"), shownPath}};
    // Written only when true, as with the other optional flags in these answers.
    if (replaced)
        members.emplace(QStringLiteral("replaced"), true);
    return members;
}

PackToolOutcome copied(JSONValue::Object members, QString shownPath)
{
    PackToolOutcome outcome = answered(jsonText(std::move(members)));
    // The path is set on the outcome as well as in the JSON, so the changed file can be known
    // without parsing the text.
    outcome.affectedFilePath = std::move(shownPath);
    return outcome;
}

// Loads as a picture: anything Qt reads, and HEIC or HEIF through libheif.
bool isPictureFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    // The picture is decoded in full, because canRead may accept a file whose header is sound and
    // whose pixels are damaged.
    if (reader.canRead() && !reader.read().isNull())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // recognises looks at the bytes before the costlier decode, and the decode is limited to 1 GiB
    // of pixels. The picture itself is thrown away; only whether there was one matters.
    return duzudevi::HEIFImage::recognises(bytes) && duzudevi::HEIFImage::decode(bytes, largestDecodedPicture);
}

QString notInProjectSentence(const QString& pathArgument)
{
    return pathArgument + QStringLiteral(" is not a file in this chat's project. Paths are relative to the project root.");
}

} // namespace

const std::vector<duzudevi::CatalogTool>& PhotosIntegration::tools()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<duzudevi::CatalogTool> list = makePhotosToolCatalog();
    return list;
}

QCoro::Task<PackToolOutcome> PhotosIntegration::call(QString name, Json arguments, AgentScope scope) const
{
    // Arguments of another kind, such as null or a list, are treated as an empty object. The tools
    // can then look up members directly, and a missing one gets its usual sentence.
    if (!arguments.is_object())
        arguments = Json::object();
    std::exception_ptr failure;
    // Each tool is awaited inside the try, because what its coroutine throws comes out at the
    // co_await. Returning the bare task's work to a later await would let it past the handler.
    try {
        if (name == QLatin1String("find"))
            co_return co_await find(arguments);
        if (name == QLatin1String("find_videos"))
            co_return co_await findVideos(arguments);
        if (name == QLatin1String("thumbnail_grid"))
            co_return co_await thumbnailGrid(arguments);
        if (name == QLatin1String("get"))
            co_return co_await get(arguments);
        if (name == QLatin1String("video_frames"))
            co_return co_await videoFrames(arguments);
        if (name == QLatin1String("copy_to_project"))
            co_return co_await copyToProject(arguments, scope);
        if (name == QLatin1String("copy_video_to_project"))
            co_return co_await copyVideoToProject(arguments, scope);
        if (name == QLatin1String("list_albums"))
            co_return co_await listAlbums();
        if (name == QLatin1String("save"))
            co_return co_await save(arguments, scope);
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is turned into an answer here, for all tools alike, so none of them needs
    // handling of its own. A name that matched no tool leaves failure empty and falls through to
    // the last line.
    if (failure)
        co_return deviceToolFailure(photosIntegrationName, failure);
    co_return PackToolOutcome::failure(QStringLiteral("Photos has no tool ") + name + QLatin1Char('.'));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::find(Json arguments) const
{
    const PhotoQuery query = co_await readPhotoQuery(arguments, dates, store);
    // The media type is what separates this from findVideos; the query itself is read in the same
    // way.
    const std::vector<PhotoAsset> assets = co_await store->fetchAssets(query, PhotoMediaType::photo);
    JSONValue::Array photos;
    // No number is given and not_shown is false, as both have a meaning only where a grid is
    // drawn.
    for (const PhotoAsset& asset : assets)
        photos.push_back(PhotoRecord::fromAsset(asset).json(dates, std::nullopt, false));
    JSONValue::Object members{{QStringLiteral("photos"), std::move(photos)}};
    co_return answered(deviceAnswerText(dates, duzudevi::Date::now(), withLimited(std::move(members), *store)));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::findVideos(Json arguments) const
{
    const PhotoQuery query = co_await readPhotoQuery(arguments, dates, store);
    const std::vector<PhotoAsset> assets = co_await store->fetchAssets(query, PhotoMediaType::video);
    JSONValue::Array videos;
    // Videos have a record of their own, whose JSON needs nothing but the dates.
    for (const PhotoAsset& asset : assets)
        videos.push_back(VideoRecord::fromAsset(asset).json(dates));
    JSONValue::Object members{{QStringLiteral("videos"), std::move(videos)}};
    co_return answered(deviceAnswerText(dates, duzudevi::Date::now(), withLimited(std::move(members), *store)));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::thumbnailGrid(Json arguments) const
{
    // Taken before the pictures are read, so the time in the answer is that of the request and not
    // of the end of a long decode.
    const duzudevi::Date now = duzudevi::Date::now();
    JSONValue::Object members;
    std::vector<PhotoRecord> records;
    // Ids win when both ids and limit are given; a missing list and an empty one both leave the
    // choice to limit.
    const QStringList ids = withoutRepeats(deviceStringsArgument(QStringLiteral("ids"), arguments).value_or(QStringList()));
    if (!ids.isEmpty()) {
        records = co_await store->photos(ids);
        JSONValue::Array missing;
        // An id the store did not return is listed under missing instead of failing the call, so
        // the photos that were found are still shown.
        for (const QString& id : ids) {
            const bool found = std::any_of(records.begin(), records.end(),
                                           [&id](const PhotoRecord& record) { return record.id == id; });
            if (!found)
                missing.push_back(id);
        }
        if (!missing.empty())
            members.emplace(QStringLiteral("missing"), std::move(missing));
    } else if (hasIntegerLimit(arguments)) {
        // The same arguments as find, so a search can be repeated as a grid without listing its
        // ids.
        const PhotoQuery query = co_await readPhotoQuery(arguments, dates, store);
        const std::vector<PhotoAsset> assets = co_await store->fetchAssets(query, PhotoMediaType::photo);
        records = photoRecords(assets);
    } else {
        throw DeviceToolError(QStringLiteral("Give ids, or limit (how many photos to show at most) with from, to, "
                                             "album and favorites as find takes them."));
    }

    JSONValue::Array photos;
    std::vector<ToolAttachment> attachments;
    // Photos are handled one grid at a time, so just one grid's thumbnails are held at once. No
    // records at all means no pass through the loop: an empty list and no images.
    for (int start = 0; start < int(records.size()); start += PhotoGridLayout::mostCells) {
        const int count = std::min(PhotoGridLayout::mostCells, int(records.size()) - start);
        // Laid out for the photos really in this grid, so a short last grid can have a layout of
        // its own. Its side is also the size asked of the thumbnails.
        const PhotoGridLayout layout = PhotoGridLayout::forCount(count);
        QStringList chunkIds;
        for (int index = start; index < start + count; ++index)
            chunkIds.append(records[size_t(index)].id);
        // The pictures are matched to the records by position, so the store must answer with one
        // entry for each id, in the same order and with an empty one where it has no picture.
        const std::vector<std::optional<QImage>> pictures = co_await store->thumbnails(chunkIds, layout.side);
        for (int index = start; index < start + count; ++index) {
            const bool shown = pictures[size_t(index - start)].has_value();
            // Numbers start at 1 and run on from grid to grid: the second grid begins at mostCells
            // + 1. The drawing and the caption below use the same start + 1, which is what ties a
            // cell to its record.
            photos.push_back(records[size_t(index)].json(dates, index + 1, !shown));
        }
        attachments.push_back(ToolAttachment::image(PhotoGridPicture::draw(pictures, start + 1, layout),
                                                    gridCaption(start + 1, count)));
    }
    members.emplace(QStringLiteral("photos"), std::move(photos));
    co_return answered(deviceAnswerText(dates, now, withLimited(std::move(members), *store)), std::move(attachments));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::get(Json arguments) const
{
    const QString id = requiredString(QStringLiteral("id"), arguments);
    PhotoImage image = co_await store->image(id);
    // The record is written before the image's data is moved out on the next line. Unlike the
    // grid, this answer carries no time and no limited flag.
    JSONValue::Object members{{QStringLiteral("photo"), image.record.json(dates, std::nullopt, false)}};
    std::vector<ToolAttachment> attachments{ToolAttachment::image(std::move(image.data))};
    co_return answered(jsonText(std::move(members)), std::move(attachments));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::listAlbums() const
{
    const std::vector<AlbumRecord> albums = co_await store->albums();
    JSONValue::Array written;
    // Photos and videos are counted apart, so an album with videos alone shows 0 photos rather
    // than seeming empty.
    for (const AlbumRecord& album : albums) {
        JSONValue::Object object{{QStringLiteral("id"), album.id},
                                 {QStringLiteral("title"), album.title},
                                 {QStringLiteral("photos"), album.count},
                                 {QStringLiteral("videos"), album.videoCount}};
        if (album.isSmart)
            object.emplace(QStringLiteral("smart"), true);
        written.push_back(std::move(object));
    }
    JSONValue::Object members{{QStringLiteral("albums"), std::move(written)}};
    co_return answered(jsonText(std::move(members)));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::videoFrames(Json arguments) const
{
    const QString id = requiredString(QStringLiteral("id"), arguments);
    // The times are checked in two stages: their number before the library is asked, their values
    // once the record has given the duration. The playable file is fetched after both.
    const std::vector<double> times = frameTimes(arguments);
    const PhotoAsset asset = co_await store->asset(id, PhotoMediaType::video);
    const VideoRecord record = VideoRecord::fromAsset(asset);
    checkFrameTimes(times, record.duration);

    const QString file = co_await store->playable(asset);
    // The probe supplies the file's own start time, which the grabber needs because a video's
    // timestamps need not begin at 0 while the requested seconds do.
    const VideoProbeReport probe = co_await VideoProbeReport::ofFile(file, cancellation);
    // One frame may have a side of 1568; from two on it is 768, which keeps the images of a series
    // smaller together.
    const VideoFrameGrabber grabber(file, probe.startTime, times.size() == 1 ? singleFrameSide : seriesFrameSide,
                                    cancellation);
    // For a video of 10 s the latest time is 9.95, so a request for 10 is read at 9.95. One of
    // 0.03 s would give a negative time and is held at 0.
    const double latest = std::max(record.duration - endMargin, 0.0);
    std::vector<VideoFrame> frames;
    // Frames are grabbed one after another, in the order asked. The grabber gets the requested
    // time as well as the limited one, so the answer can report both.
    for (const double time : times)
        frames.push_back(co_await grabber.frame(time, std::min(time, latest)));

    JSONValue::Array written;
    std::vector<ToolAttachment> attachments;
    for (size_t index = 0; index < frames.size(); ++index) {
        const VideoFrame& frame = frames[index];
        const int number = int(index) + 1;
        const std::optional<QByteArray> jpeg = PhotoEncoder::encodeImage(frame.image, PhotoFileFormat::jpeg,
                                                                         frameJpegQuality);
        // One frame that cannot be encoded fails the whole call, so the numbers in the answer and
        // the attached images do not drift apart.
        if (!jpeg) {
            throw DeviceToolError(QStringLiteral("The frame at ") + secondsText(frame.requested)
                                  + QStringLiteral(" s could not be drawn."));
        }
        // The caption uses the time the frame really has, which may differ from the one asked; the
        // JSON lists both, and number links its entry to the image.
        attachments.push_back(ToolAttachment::image(*jpeg, QStringLiteral("Frame ") + QString::number(number)
                                                               + QStringLiteral(", at ") + secondsText(frame.actual)
                                                               + QStringLiteral(" s")));
        written.push_back(JSONValue::Object{{QStringLiteral("number"), number},
                                            {QStringLiteral("requested_seconds"), roundedToHundredths(frame.requested)},
                                            {QStringLiteral("seconds"), roundedToHundredths(frame.actual)}});
    }
    JSONValue::Object members{{QStringLiteral("video"), record.json(dates)},
                              {QStringLiteral("frames"), std::move(written)}};
    co_return answered(jsonText(std::move(members)), std::move(attachments));
}

QCoro::Task<PackToolOutcome> PhotosIntegration::copyToProject(Json arguments, AgentScope scope) const
{
    const QString id = requiredString(QStringLiteral("id"), arguments);
    const QString path = requiredString(QStringLiteral("path"), arguments);
    // The project, the ending, the destination and max_size are checked before the image is
    // fetched, so a wrong argument costs no library access and leaves no file.
    requireProject(scope);
    const std::optional<PhotoFileFormat> format = photoFileFormatOfPath(path);
    if (!format) {
        throw DeviceToolError(path + QStringLiteral(" does not end in .jpg, .jpeg, .png or .heic, which picks the "
                                                    "file's format."));
    }
    const PhotoProjectFile::Destination destination = PhotoProjectFile::projectFile(path, scope);
    const std::optional<int> largestSide = largestSideArgument(arguments);

    const PhotoImage image = co_await store->image(id);
    // The format comes from the path's ending and not from the stored photo, so a HEIC photo
    // copied to a .jpg path is converted.
    const ConvertedPhoto converted = PhotoEncoder::convertPhoto(image.data, *format, largestSide);
    co_await PhotoProjectFile::writeFile(destination, converted.data, scope);

    const QString shownPath = scope.displayPath(destination.path);
    // exists was read before the write. Asking now would find the new file and report every copy
    // as a replacement.
    JSONValue::Object members = copyAnswer(id, shownPath, destination.exists);
    // Size and byte count are those of the converted picture, which max_size may have made smaller
    // than the library's photo.
    members.emplace(QStringLiteral("width"), converted.width);
    members.emplace(QStringLiteral("height"), converted.height);
    members.emplace(QStringLiteral("bytes"), qint64(converted.data.size()));
    co_return copied(std::move(members), shownPath);
}

QCoro::Task<PackToolOutcome> PhotosIntegration::copyVideoToProject(Json arguments, AgentScope scope) const
{
    const QString id = requiredString(QStringLiteral("id"), arguments);
    const QString path = requiredString(QStringLiteral("path"), arguments);
    requireProject(scope);
    const std::optional<VideoFileFormat> format = videoFileFormatOfPath(path);
    if (!format)
        throw DeviceToolError(path + QStringLiteral(" does not end in .mov or .mp4, which picks the file's format."));
    const PhotoProjectFile::Destination destination = PhotoProjectFile::projectFile(path, scope);
    // The resolution is read before the asset is looked up, so a misspelt one fails before the
    // long export begins.
    const VideoResolution resolution = resolutionArgument(arguments);
    const PhotoAsset asset = co_await store->asset(id, PhotoMediaType::video);
    const VideoRecord record = VideoRecord::fromAsset(asset);

    // Removed with what it holds however the work ends.
    const PrivateCopyFolder work(PrivateCopyFolder::Area::temporaryCopies);
    // The name carries a fresh id and the chosen format's ending, so exports running side by side
    // do not meet in one file.
    const QString temporaryName = temporaryVideoName(*format);
    const QString temporary = work.createFile(temporaryName);
    const QString file = co_await store->playable(asset);
    // The export goes to the temporary file and not to the project, so a cancelled or failed one
    // leaves no partial video at the destination.
    co_await exportVideoFile(file, temporary, *format, resolution, cancellation);
    // Released once the export has finished with the file and before placeFile moves or copies it.
    // The folder object lives to the end of this coroutine, so the source is still there for the
    // copy.
    work.release(temporaryName);
    co_await PhotoProjectFile::placeFile(destination, temporary, scope);

    const QString shownPath = scope.displayPath(destination.path);
    JSONValue::Object members = copyAnswer(id, shownPath, destination.exists);
    members.emplace(QStringLiteral("resolution"), rawValue(resolution));
    // The duration is the one in the library's record, not one measured from the exported file.
    members.emplace(QStringLiteral("duration_seconds"), roundedToHundredths(record.duration));
    // The size is asked of the placed file, as the video is never held in memory. If it cannot be
    // seen there, bytes is left out and the copy still counts as done.
    if (const QFileInfo written(destination.path); written.isFile())
        members.emplace(QStringLiteral("bytes"), written.size());
    co_return copied(std::move(members), shownPath);
}

QCoro::Task<PackToolOutcome> PhotosIntegration::save(Json arguments, AgentScope scope) const
{
    const QString path = requiredString(QStringLiteral("path"), arguments);
    requireProject(scope);
    const std::optional<QString> resolved = scope.resolve(path);
    // The file is to be read, not written, so it must already exist. A folder gets past this test
    // and is refused by isPictureFile.
    if (!resolved || !scope.isInProjectFolder(*resolved) || !QFileInfo::exists(*resolved))
        throw DeviceToolError(notInProjectSentence(path));
    // Decoded before the store sees it, so a file that is no picture gets a clear sentence here.
    if (!isPictureFile(*resolved))
        throw DeviceToolError(path + QStringLiteral(" is not a picture Photos can save."));
    const QString id = co_await store->save(*resolved);
    // The answer repeats the path as it was given and adds the id under which the other tools can
    // ask for the photo.
    JSONValue::Object members{{QStringLiteral("saved"), path}, {QStringLiteral("id"), id}};
    co_return answered(jsonText(std::move(members)));
}

} // namespace vosk

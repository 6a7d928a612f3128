/*
 * Builds the catalogue of photo tools offered to the model: each entry has a name, a title,
 * instructions and a schema for its arguments. Nothing here touches a photo; the entries only
 * describe calls that are carried out elsewhere. Small helpers make the argument schemas, one
 * function per tool joins them with its text, and makePhotosToolCatalog gathers the results. The
 * texts lean on one another: ids from find go to get, thumbnail_grid and copy_to_project, and ids
 * from find_videos to video_frames and copy_video_to_project. A renamed tool must therefore also
 * be renamed in the other tools' texts.
 */
#include "Core/DeviceData/Photos/PhotosToolCatalog.h"

#include "Core/DeviceData/DeviceSchemas.h"
#include "Integrations/ListedCatalogTool.h"

namespace vosk {

namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;

// For free text such as an id or a path. Nothing in the schema narrows the value, so any rule
// about it, such as the allowed file extensions, stands only in the description and has to be
// checked when the call runs.
JSONValue plainString(const QString& description)
{
    return JSONValue::object({{"type", "string"}, {"description", description}});
}

// from, to, album, favorites and limit, shared by the searching tools.
JSONValue::Object queryProperties(const QString& limitDescription)
{
    // The three searching tools promise the same filters in their texts, and building them here
    // keeps that true. Only the wording for limit differs between them. Each call gives a fresh
    // object, so a tool can add its own properties without changing the others.
    return {{"from", deviceDateProperty(QStringLiteral("Taken from."))},
            {"to", deviceDateProperty(QStringLiteral("Taken until."))},
            {"album", plainString(QStringLiteral("An album's id or title, from list_albums."))},
            {"favorites", deviceBooleanProperty(QStringLiteral("Favourites only."))},
            {"limit", deviceIntegerProperty(limitDescription)}};
}

// Shared by find and find_videos, where limit is required. It is built during static
// initialisation, so the catalogue should not be made from another file's static initialiser,
// which may run earlier.
const QString howManyToReturn = QStringLiteral("How many to return at most.");

CatalogTool findTool()
{
    // limit is the one required argument, so every search states its own bound; a call with only
    // {"limit": 20} asks for the 20 newest photos.
    return duzudevi::listedCatalogTool(QStringLiteral("find"), QStringLiteral("Find photos"),
                QStringLiteral("Photos, newest first, at most limit of them: taken between from and to (a day given "
                               "alone covers all of it), in an album, or favourites only. Each comes back with its "
                               "id, when it was taken, its size, whether it is a favourite, and where it was taken. "
                               "Look at one with get, or at many with thumbnail_grid. Videos are find_videos's."),
                deviceObjectSchema(queryProperties(howManyToReturn), {QStringLiteral("limit")}), true);
}

CatalogTool findVideosTool()
{
    // The duration named here is what the model needs for video_frames, whose timestamps must lie
    // within it.
    return duzudevi::listedCatalogTool(QStringLiteral("find_videos"), QStringLiteral("Find videos"),
                QStringLiteral("Videos, newest first, at most limit of them, by the same from, to, album and "
                               "favorites as find. Each comes back with its id, when it was taken, its size, its "
                               "duration in seconds, whether it is a favourite, and where it was taken. See its "
                               "frames with video_frames, at times within its duration, or copy it into the project "
                               "with copy_video_to_project."),
                deviceObjectSchema(queryProperties(howManyToReturn), {QStringLiteral("limit")}), true);
}

CatalogTool thumbnailGridTool()
{
    // Here limit is described as required only when ids are missing, which is why this tool does
    // not use the shared wording.
    JSONValue::Object properties =
        queryProperties(QStringLiteral("How many to show at most. Required unless ids are given."));
    properties.emplace(
        QStringLiteral("ids"),
        deviceArrayProperty(plainString(QStringLiteral("A photo's id.")),
                            QStringLiteral("The photos to show, by the ids find gave. Left out, the photos find "
                                           "gives for the other parameters.")));
    // No required list is passed, since either ids or limit will do. {"ids": ["a"]} and {"limit":
    // 20} both fit, but so does an empty object, so the either-or rule must be enforced when the
    // call runs. The 25 is plain text: keep it in step with the code that draws the grids. At that
    // size 60 photos need at least three pictures.
    return duzudevi::listedCatalogTool(QStringLiteral("thumbnail_grid"), QStringLiteral("Look at photos"),
                QStringLiteral("Look at many photos at once: their thumbnails in numbered grids, up to 25 to a "
                               "picture, and each number's id and details. Shows the photos with the ids given, in "
                               "that order, or else the ones find gives for the same from, to, album, favorites and "
                               "limit. Use it to find a photo by what it shows, then look closer with get or copy it "
                               "into the project with copy_to_project. Every picture stays in the chat, so ask for "
                               "no more photos than you need."),
                deviceObjectSchema(std::move(properties)), true);
}

CatalogTool getTool()
{
    return duzudevi::listedCatalogTool(QStringLiteral("get"), QStringLiteral("Get photo"),
                QStringLiteral("Look at a photo by the id find gave: the picture comes back with its details."),
                deviceObjectSchema({{"id", plainString(QStringLiteral("The photo's id."))}}, {QStringLiteral("id")}),
                true);
}

CatalogTool videoFramesTool()
{
    // Turned into text once and used in both descriptions below, so the argument's range and the
    // tool's instructions cannot disagree when the constant changes.
    const QString limit = QString::number(videoFrameLimit);
    // The schema says only that timestamps is an array of numbers. The count and the seconds are
    // explained in words, with no bound passed to the helper, so an empty or overlong list can
    // still arrive.
    JSONValue::Object properties{
        {"id", plainString(QStringLiteral("The video's id."))},
        {"timestamps", deviceArrayProperty(JSONValue::object({{"type", "number"}}),
                                           QStringLiteral("1 to ") + limit
                                               + QStringLiteral(" times, in seconds from the video's start (12.5 is "
                                                                "twelve and a half seconds in)."))}};
    return duzudevi::listedCatalogTool(QStringLiteral("video_frames"), QStringLiteral("Look at video frames"),
                QStringLiteral("See a video's frames at the times given, in seconds from its start and within the "
                               "duration find_videos gave: at most ")
                    + limit
                    + QStringLiteral(" a call. One time gives that frame in full detail; several give a series of "
                                     "smaller frames, to follow what happens. Each frame comes back as a picture "
                                     "captioned with its time. Every picture stays in the chat, so ask for the "
                                     "frames you need, a few at a time, rather than covering the whole video."),
                deviceObjectSchema(std::move(properties), {QStringLiteral("id"), QStringLiteral("timestamps")}), true);
}

CatalogTool copyToProjectTool()
{
    // max_size is left out of the required list below, and its absence means the photo's own size.
    // By the tool's text it only scales down: 4000 x 3000 with max_size 1000 becomes 1000 x 750.
    JSONValue::Object properties{
        {"id", plainString(QStringLiteral("The photo's id."))},
        {"path", plainString(QStringLiteral("The file to write, relative to the project root, ending in .jpg, .jpeg, "
                                            ".png or .heic."))},
        {"max_size", deviceIntegerProperty(QStringLiteral("The longer side's length in pixels at most. Left out, the "
                                                          "photo's own size."))}};
    return duzudevi::listedCatalogTool(QStringLiteral("copy_to_project"), QStringLiteral("Copy photo to project"),
                QStringLiteral("Copy a photo, by the id find or thumbnail_grid gave, into the chat's project as a "
                               "picture file at path, relative to the project root. Folders are made as needed, and "
                               "a file already there is replaced. The extension picks the format: .jpg or .jpeg, "
                               ".png, or .heic. The file is the photo upright, with the user's edits, and without its "
                               "metadata, so no location goes into the project. max_size scales its longer side down "
                               "to that many pixels; left out, the photo keeps its own size. Videos are "
                               "copy_video_to_project's."),
                deviceObjectSchema(std::move(properties), {QStringLiteral("id"), QStringLiteral("path")}), true);
}

CatalogTool copyVideoToProjectTool()
{
    // Unlike path, resolution is given as a fixed list of values. It is optional, and the tool's
    // text promises original as the default, so a missing value must be handled like "original". A
    // value added here needs matching support where the video is written.
    JSONValue::Object properties{
        {"id", plainString(QStringLiteral("The video's id."))},
        {"path",
         plainString(QStringLiteral("The file to write, relative to the project root, ending in .mov or .mp4."))},
        {"resolution",
         deviceStringProperty(QStringLiteral("The video as it is, or re-encoded to fit a standard size."),
                              QStringList{QStringLiteral("original"), QStringLiteral("2160p"), QStringLiteral("1080p"),
                                          QStringLiteral("720p"), QStringLiteral("540p"), QStringLiteral("480p")})}};
    return duzudevi::listedCatalogTool(QStringLiteral("copy_video_to_project"), QStringLiteral("Copy video to project"),
                QStringLiteral("Copy a video, by the id find_videos gave, into the chat's project as a file at path, "
                               "relative to the project root. Folders are made as needed, and a file already there is "
                               "replaced. The extension picks the format: .mov or .mp4. resolution original, the "
                               "default, copies the video as it is, with the user's edits and without re-encoding; a "
                               "lower one re-encodes it to fit that size, smaller and slower to write. Its metadata "
                               "is left out, so no location goes into the project."),
                deviceObjectSchema(std::move(properties), {QStringLiteral("id"), QStringLiteral("path")}), true);
}

CatalogTool listAlbumsTool()
{
    // Takes no arguments, hence the empty schema. The ids and titles it returns are what the album
    // filter of the searching tools accepts.
    return duzudevi::listedCatalogTool(QStringLiteral("list_albums"), QStringLiteral("List albums"),
                QStringLiteral("The photo library's albums, each with its id, title and how many photos and videos "
                               "it holds. A library the user shared only some photos of has none."),
                deviceObjectSchema({}), true);
}

CatalogTool saveTool()
{
    // The only entry whose last argument is false, and the only tool that adds to the library; the
    // two copy tools write into the project instead.
    return duzudevi::listedCatalogTool(QStringLiteral("save"), QStringLiteral("Save to Photos"),
                QStringLiteral("Save a picture file from the project to the photo library, by its path from the "
                               "project root. Videos cannot be saved."),
                deviceObjectSchema({{"path", plainString(QStringLiteral("The file's path, relative to the project "
                                                                        "root."))}},
                                   {QStringLiteral("path")}),
                false);
}

} // namespace

// Builds all the entries anew on each call, so a caller that needs them often should keep the
// result. The names must stay the ones PhotosIntegration::call receives, without a prefix, and a
// new tool has to be added to this list to be offered.
std::vector<CatalogTool> makePhotosToolCatalog()
{
    return {findTool(),          findVideosTool(),         thumbnailGridTool(), getTool(), videoFramesTool(),
            copyToProjectTool(), copyVideoToProjectTool(), listAlbumsTool(),    saveTool()};
}

} // namespace vosk

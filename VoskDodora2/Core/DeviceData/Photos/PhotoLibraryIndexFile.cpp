/*
 * Turns the index entries into a JSON document with a version number, and back. Loading is all or
 * nothing: one bad item fails the whole document, and load() then moves the file aside and starts
 * empty, so the caller gives its files new ids. Failures to read, decode or write the file are
 * logged instead of being handed to the caller. entryFromJson() and entryToJson() must agree on
 * each key and its type.
 */
#include "Core/DeviceData/Photos/PhotoLibraryIndexFile.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace vosk::PhotoLibraryIndexFile {

namespace {

using duzudevi::Json;
using duzudevi::JsonObjectReader;
using duzudevi::JsonValueReader;

// Written by save() and compared by decode(), which refuses any other number, so raising it makes
// existing files unreadable to load().
constexpr qint64 formatVersion = 1;
const QString logAction = QStringLiteral("photo_library_index");

void logProblem(const QString& message, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), logAction}, {QStringLiteral("error"), error}});
}

// Must mirror entryToJson(): a key asked for with get() has to be written for every entry, while
// one asked for with getOptional() may be absent.
PhotoLibraryEntry entryFromJson(const JsonObjectReader& item)
{
    PhotoLibraryEntry entry;
    PhotoAsset& asset = entry.asset;
    asset.id = item.get<QString>("id");
    asset.path = item.get<QString>("path");
    const QString kind = item.get<QString>("kind");
    // Checked first, because the choice below would take any other word for a video.
    if (kind != u"photo" && kind != u"video")
        item.required("kind").fail(QStringLiteral("is neither photo nor video"));
    asset.mediaType = kind == u"photo" ? PhotoMediaType::photo : PhotoMediaType::video;
    asset.created = item.getOptional<duzudevi::Date>("created");
    asset.width = static_cast<int>(item.get<qint64>("width"));
    asset.height = static_cast<int>(item.get<qint64>("height"));
    asset.isFavorite = item.get<bool>("favorite");
    asset.latitude = item.getOptional<double>("latitude");
    asset.longitude = item.getOptional<double>("longitude");
    asset.duration = item.get<double>("duration");
    entry.size = item.get<qint64>("size");
    entry.modified = item.get<qint64>("modified");
    entry.added = item.get<duzudevi::Date>("added");
    entry.readable = item.get<bool>("readable");
    return entry;
}

Json entryToJson(const PhotoLibraryEntry& entry)
{
    const PhotoAsset& asset = entry.asset;
    Json item = {
        {"id", asset.id},
        {"path", asset.path},
        {"kind", asset.mediaType == PhotoMediaType::photo ? "photo" : "video"},
        {"width", asset.width},
        {"height", asset.height},
        {"favorite", asset.isFavorite},
        {"duration", asset.duration},
        {"size", entry.size},
        {"modified", entry.modified},
        {"added", entry.added.secondsSinceReference()},
        {"readable", entry.readable},
    };
    // A value that is not set gets no key at all. Reading it back then gives none again, so a
    // picture without a position does not turn into one at 0, 0.
    if (asset.created)
        item["created"] = asset.created->secondsSinceReference();
    if (asset.latitude)
        item["latitude"] = *asset.latitude;
    if (asset.longitude)
        item["longitude"] = *asset.longitude;
    return item;
}

std::vector<PhotoLibraryEntry> decode(const QByteArray& bytes)
{
    const Json document = duzudevi::JsonText::parse(bytes);
    const JsonObjectReader root = JsonValueReader(document).asObject();
    // The version comes before the items, so entries of another format are never interpreted by
    // these rules.
    if (root.get<qint64>("version") != formatVersion)
        root.required("version").fail(QStringLiteral("is not a version this app reads"));
    std::vector<PhotoLibraryEntry> entries;
    for (const JsonValueReader& item : root.required("items").asArray())
        entries.push_back(entryFromJson(item.asObject()));
    return entries;
}

} // namespace

std::vector<PhotoLibraryEntry> load(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    // Nothing is logged here, as a library that was never saved has no file yet.
    if (read.status == duzudevi::StateFile::ReadStatus::missing)
        return {};
    // The file stays where it is: a failed read says nothing about whether its contents are good.
    if (read.status == duzudevi::StateFile::ReadStatus::failed) {
        logProblem(QStringLiteral("The photo library's index could not be read"), read.error);
        return {};
    }
    // Success returns from inside this block, so what follows runs only after decoding failed.
    try {
        return decode(read.bytes);
    } catch (const std::exception& error) {
        logProblem(QStringLiteral("The photo library's index could not be decoded; it is set aside"),
                   duzudevi::UserFacingError::descriptionOf(error));
    }
    // Setting aside has its own block because it can fail too, and the caller is to get an empty
    // list even then.
    try {
        duzudevi::StateFile::setAside(path);
    } catch (const std::exception& error) {
        logProblem(QStringLiteral("The photo library's unreadable index could not be set aside"),
                   duzudevi::UserFacingError::descriptionOf(error));
    }
    return {};
}

void save(const QString& path, const std::vector<PhotoLibraryEntry>& entries)
{
    // Starts as an array so that an empty library is written as [] and not as null, which decode()
    // could not read as a list.
    Json items = Json::array();
    for (const PhotoLibraryEntry& entry : entries)
        items.push_back(entryToJson(entry));
    const Json document = {{"version", formatVersion}, {"items", std::move(items)}};
    // The folder may not exist before the first save. The result is not looked at, because a
    // folder that could not be made shows up as a failed write below.
    QDir().mkpath(QFileInfo(path).path());
    if (const std::optional<QString> failure = duzudevi::StateFile::writeAtomically(path, duzudevi::JsonText::compact(document)))
        logProblem(QStringLiteral("The photo library's index could not be written"), *failure);
}

} // namespace vosk::PhotoLibraryIndexFile

#include "Core/DeviceData/Photos/PhotoQueryReader.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/AlbumRecord.h"
#include "Core/DeviceData/Photos/PhotosStore.h"
#include "Values/JSONValue.h"

#include <QStringList>

namespace vosk {

namespace {

using duzudevi::Json;

int requiredLimit(const Json& arguments)
{
    std::optional<qint64> limit;
    if (arguments.is_object() && arguments.contains("limit"))
        limit = duzudevi::JSONValue::fromAny(arguments.at("limit")).intValue();
    if (!limit || *limit < 1)
        throw DeviceToolError(QStringLiteral("limit is required: how many to return at most."));
    return int(std::min<qint64>(*limit, std::numeric_limits<int>::max()));
}

const AlbumRecord* matchingAlbum(const std::vector<AlbumRecord>& albums, const QString& argument)
{
    for (const AlbumRecord& album : albums) {
        if (album.id == argument)
            return &album;
    }
    for (const AlbumRecord& album : albums) {
        if (album.title.compare(argument, Qt::CaseInsensitive) == 0)
            return &album;
    }
    return nullptr;
}

QString albumList(const std::vector<AlbumRecord>& albums)
{
    if (albums.empty())
        return QStringLiteral("none");
    QStringList written;
    for (const AlbumRecord& album : albums)
        written.append(album.title + QStringLiteral(" (") + album.id + QLatin1Char(')'));
    return written.join(QStringLiteral(", "));
}

} // namespace

QCoro::Task<PhotoQuery> readPhotoQuery(Json arguments, DeviceDates dates, std::shared_ptr<PhotosStore> store)
{
    PhotoQuery query;
    query.limit = requiredLimit(arguments);
    if (const std::optional<DeviceDates::Parsed> from = dates.date(QStringLiteral("from"), arguments))
        query.from = from->date;
    if (const std::optional<DeviceDates::Parsed> to = dates.date(QStringLiteral("to"), arguments))
        query.to = to->isDay ? dates.nextMidnight(to->date) : to->date;
    if (query.from && query.to && *query.to <= *query.from)
        throw DeviceToolError(QStringLiteral("to must be after from."));
    if (const std::optional<QString> album = deviceStringArgument(QStringLiteral("album"), arguments)) {
        const std::vector<AlbumRecord> albums = co_await store->albums();
        const AlbumRecord* match = matchingAlbum(albums, *album);
        if (!match) {
            throw DeviceToolError(QStringLiteral("No album is ") + *album + QStringLiteral(". The albums: ")
                                  + albumList(albums) + QLatin1Char('.'));
        }
        query.albumID = match->id;
    }
    const auto favorites = arguments.find("favorites");
    query.favoritesOnly = favorites != arguments.end() && favorites->is_boolean() && favorites->get<bool>();
    co_return query;
}

} // namespace vosk

/*
 * Builds a PhotoQuery from a tool's JSON arguments and throws at the first one that fails, in the
 * order limit, from, to, album. The album comes last among them because looking it up needs the
 * store, so simpler mistakes are reported without asking the library.
 */
#include "Core/DeviceData/Photos/PhotoQueryReader.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Values/JSONValue.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace vosk {

namespace {

using duzudevi::Json;
using duzudevi::JSONValue;

// A missing limit, one that is no whole number, and one below 1 share the same sentence.
int readLimit(const Json& arguments)
{
    std::optional<qint64> limit;
    if (arguments.is_object() && arguments.contains("limit"))
        limit = JSONValue::fromAny(arguments["limit"]).intValue();
    if (!limit || *limit < 1)
        throw DeviceToolError(QStringLiteral("limit is required: how many to return at most."));
    // The value is cut off rather than wrapped when it does not fit an int: 3000000000 becomes
    // 2147483647.
    return static_cast<int>(std::min<qint64>(*limit, std::numeric_limits<int>::max()));
}

bool readFavorites(const Json& arguments)
{
    // The type is tested before get, which would throw on a string or number; such a value counts
    // as false.
    return arguments.is_object() && arguments.contains("favorites") && arguments["favorites"].is_boolean()
        && arguments["favorites"].get<bool>();
}

QString albumList(const std::vector<AlbumRecord>& albums)
{
    if (albums.empty())
        return QStringLiteral("none");
    QStringList written;
    for (const AlbumRecord& album : albums)
        written.append(album.title + QStringLiteral(" (") + album.id + u')');
    return written.join(QStringLiteral(", "));
}

// By id first, in list order, then by title ignoring case.
QString matchingAlbumID(const QString& argument, const std::vector<AlbumRecord>& albums)
{
    // Ids get a full pass of their own, so an exact id wins even when an album earlier in the list
    // has that text as its title. Among equal titles the first in the list is taken.
    for (const AlbumRecord& album : albums) {
        if (album.id == argument)
            return album.id;
    }
    for (const AlbumRecord& album : albums) {
        if (album.title.compare(argument, Qt::CaseInsensitive) == 0)
            return album.id;
    }
    throw DeviceToolError(QStringLiteral("No album is ") + argument + QStringLiteral(". The albums: ")
                          + albumList(albums) + u'.');
}

} // namespace

QCoro::Task<PhotoQuery> readPhotoQuery(Json arguments, DeviceDates dates, std::shared_ptr<PhotosStore> store)
{
    PhotoQuery query;
    query.limit = readLimit(arguments);
    if (const std::optional<DeviceDates::Parsed> from = dates.date(QStringLiteral("from"), arguments))
        query.from = from->date;
    // query.to is exclusive, so a day alone moves to the following midnight: 3 May becomes the
    // start of 4 May, and photos from the evening of the 3rd still count.
    if (const std::optional<DeviceDates::Parsed> to = dates.date(QStringLiteral("to"), arguments))
        query.to = to->isDay ? dates.nextMidnight(to->date) : to->date;
    // Compared after that move, so the same day given as from and to is a valid range of one day.
    if (query.from && query.to && !(*query.to > *query.from))
        throw DeviceToolError(QStringLiteral("to must be after from."));
    if (const std::optional<QString> album = deviceStringArgument(QStringLiteral("album"), arguments)) {
        const std::vector<AlbumRecord> albums = co_await store->albums();
        query.albumID = matchingAlbumID(*album, albums);
    }
    query.favoritesOnly = readFavorites(arguments);
    co_return query;
}

} // namespace vosk

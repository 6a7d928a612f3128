/*
 * Sends place searches, reverse lookups and route requests to the configured map service and turns
 * its JSON answers into records. Requests are built by serviceRequest, which checks the address
 * and sets the limits; checkStatus then judges the answer before its body is decoded, except that
 * routes first looks for a "no route" refusal. Decoding forgives missing details but not a wrong
 * shape: a place without coordinates is dropped, while an unreadable body, a search answer that is
 * no list or a route without a time throws MapServiceError.
 */
#include "Core/DeviceData/Location/MapServiceClient.h"

#include "Core/DeviceData/Location/MapServiceError.h"
#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Values/JSONValue.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vosk {

namespace {

using duzudevi::JSONValue;

constexpr double earthRadiusMeters = 6'371'008.8;
constexpr double metersPerKilometer = 1000;
// Valhalla's answers for "no route between these points": unconnected
// regions, no road near a point, no path found.
const std::array<qint64, 3> noRouteErrorCodes{170, 171, 442};

QString numberText(double value)
{
    // Twelve significant digits leave at least nine decimals for any longitude. QString::number
    // ignores the user's locale, so the decimal mark is a dot and viewBox can join its numbers
    // with commas.
    return QString::number(value, 'g', 12);
}

// Blank text counts as absent, so callers can fall back with value_or or a second key. A returned
// text has at least one character, which categoryOf relies on.
std::optional<QString> textMember(const JSONValue& object, const QString& key)
{
    std::optional<JSONValue> member = object[key];
    if (!member)
        return std::nullopt;
    std::optional<QString> text = member->stringValue();
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// Nominatim writes coordinates as text; a number serves as well.
std::optional<double> numberMember(const JSONValue& object, const QString& key)
{
    std::optional<JSONValue> member = object[key];
    if (!member)
        return std::nullopt;
    if (std::optional<qint64> whole = member->intValue())
        return double(*whole);
    if (std::optional<double> number = member->doubleValue())
        return number;
    if (std::optional<QString> text = member->stringValue()) {
        bool ok = false;
        const double number = text->trimmed().toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    return std::nullopt;
}

QUrl withQuery(QUrl address, const QList<std::pair<QString, QString>>& items)
{
    // Starting from the address's own query keeps any parameters the configured address already
    // has.
    QUrlQuery query(address);
    // QUrlQuery does not encode separators inside a value, so it is encoded here: "A&B" goes out
    // as "A%26B", where a bare "&" would end the value after "A".
    for (const auto& [name, value] : items)
        query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    address.setQuery(query);
    return address;
}

// Only https reaches an outside service; plain http only this machine.
void checkAddress(const QUrl& address)
{
    if (!duzudevi::HttpAddress::mayCarryCredentials(address))
        throw MapServiceError::failed(QStringLiteral("the map service's address is not an https address."));
}

// A parse error becomes a MapServiceError, so callers meet the same error type for a garbled
// answer as for a refused one.
JSONValue answerBody(const duzudevi::HttpResponse& response)
{
    try {
        return JSONValue::fromAny(duzudevi::JsonText::parse(response.body));
    } catch (const duzudevi::JsonDecodeError&) {
        throw MapServiceError::failed(QStringLiteral("the map service's answer could not be read."));
    }
}

// Only the host and the status: the address's path and query carry the
// person's places and coordinates.
void logRefusal(const duzudevi::HttpResponse& response)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("The map service refused a request"),
                                   {{QStringLiteral("action"), QStringLiteral("map_service_request")},
                                    {QStringLiteral("host"), response.url.host()},
                                    {QStringLiteral("status"), response.status}});
}

void checkStatus(const duzudevi::HttpResponse& response)
{
    // Logged before the throws below, so that a 429 is recorded as well.
    if (!response.isSuccess())
        logRefusal(response);
    // Tested before the general failure, which would also match 429, so that throttling keeps its
    // own error.
    if (response.status == 429)
        throw MapServiceError::throttled();
    if (!response.isSuccess())
        throw MapServiceError::failed(QStringLiteral("the map service answered with status %1.").arg(response.status));
}

// The short form of an address: its first part ("10 Downing Street" of a
// full one-line address).
QString firstPart(const QString& address)
{
    return address.section(QLatin1Char(','), 0, 0).trimmed();
}

// Nominatim's "type" ("restaurant", "fast_food") as a word.
std::optional<QString> categoryOf(const JSONValue& place)
{
    std::optional<QString> type = textMember(place, QStringLiteral("type"));
    // OpenStreetMap uses "yes" for a tag that is set without naming a kind, so it says nothing
    // worth showing.
    if (!type || *type == QStringLiteral("yes"))
        return std::nullopt;
    // "fast_food" becomes "Fast food": underscores turn into spaces and only the first letter is
    // raised.
    QString word = type->replace(QLatin1Char('_'), QLatin1Char(' '));
    word[0] = word[0].toUpper();
    return word;
}

// Coordinates are the one thing a place must have. Without both the result is empty, and search
// leaves the place out.
std::optional<PlaceRecord> placeOf(const JSONValue& place)
{
    std::optional<double> latitude = numberMember(place, QStringLiteral("lat"));
    std::optional<double> longitude = numberMember(place, QStringLiteral("lon"));
    if (!latitude || !longitude)
        return std::nullopt;
    PlaceRecord record;
    record.address = textMember(place, QStringLiteral("display_name"));
    // An unnamed place takes the first part of its address as its name; with no address either,
    // the name is empty.
    record.name = textMember(place, QStringLiteral("name")).value_or(record.address ? firstPart(*record.address) : QString());
    record.latitude = *latitude;
    record.longitude = *longitude;
    record.category = categoryOf(place);
    // These details come because search asks for extratags. Contact data may be tagged under a
    // plain key or a "contact:" key; the plain one wins when both are present.
    if (std::optional<JSONValue> extras = place[QStringLiteral("extratags")]) {
        record.phone = textMember(*extras, QStringLiteral("phone"));
        if (!record.phone)
            record.phone = textMember(*extras, QStringLiteral("contact:phone"));
        record.url = textMember(*extras, QStringLiteral("website"));
        if (!record.url)
            record.url = textMember(*extras, QStringLiteral("contact:website"));
    }
    return record;
}

// Nominatim's "viewbox": two corners (longitude, latitude) of the box that
// reaches radius meters north, south, east and west of the center.
QString viewBox(MapCoordinate center, double radius)
{
    const double degreesPerRadian = 180 / std::numbers::pi;
    // Arc length over radius gives radians, then degrees: 1000 meters is about 0.009 degrees of
    // latitude. At latitude 60 the cosine is 0.5, so the same distance spans about 0.018 degrees
    // of longitude.
    const double latitudeSpan = radius / earthRadiusMeters * degreesPerRadian;
    // Near a pole a meter east spans ever more degrees; the box then covers
    // every longitude.
    const double cosine = std::cos(center.latitude / degreesPerRadian);
    // The threshold keeps the division away from a cosine of about zero at a pole, and the cap of
    // 180 is already every longitude on either side.
    const double longitudeSpan = cosine > 1e-9 ? std::min(180.0, latitudeSpan / cosine) : 180.0;
    // Each edge is held within the valid range: a center at longitude 179.99 with a span of 0.02
    // gets an east edge of 180, not 180.01.
    const double west = std::max(-180.0, center.longitude - longitudeSpan);
    const double east = std::min(180.0, center.longitude + longitudeSpan);
    const double south = std::max(-90.0, center.latitude - latitudeSpan);
    const double north = std::min(90.0, center.latitude + latitudeSpan);
    // The order is west, north, east, south, which makes the corners the top left and the bottom
    // right.
    return QStringList{numberText(west), numberText(north), numberText(east), numberText(south)}.join(QLatin1Char(','));
}

QString costingOf(MapsTravelMode mode)
{
    // With no default case a compiler can warn when a new travel mode is not handled; the return
    // after the switch covers a value outside the enumeration.
    switch (mode) {
    case MapsTravelMode::driving:
        return QStringLiteral("auto");
    case MapsTravelMode::walking:
        return QStringLiteral("pedestrian");
    case MapsTravelMode::transit:
        return QStringLiteral("multimodal");
    }
    return QStringLiteral("auto");
}

duzudevi::Json routeRequestBody(MapCoordinate from, MapCoordinate to, MapsTravelMode mode)
{
    duzudevi::Json locations = duzudevi::Json::array();
    // The order matters: the route runs from the first location to the last.
    for (const MapCoordinate& point : {from, to})
        locations.push_back({{"lat", point.latitude}, {"lon", point.longitude}});
    duzudevi::Json body = {{"locations", locations}, {"costing", costingOf(mode)}};
    // routeOf multiplies the length by 1000 to get meters, so the unit asked for here must stay
    // kilometers.
    body["directions_options"] = {{"units", "kilometers"}};
    return body;
}

// Tells "there is no route" apart from a real failure. Only a 400 with one of the listed codes
// counts; a 400 with another code, no code or an unreadable body gives false, and checkStatus then
// reports it as an ordinary refusal.
bool isNoRouteAnswer(const duzudevi::HttpResponse& response)
{
    if (response.status != 400)
        return false;
    std::optional<JSONValue> body;
    try {
        body = JSONValue::fromAny(duzudevi::JsonText::parse(response.body));
    } catch (const duzudevi::JsonDecodeError&) {
        return false;
    }
    std::optional<JSONValue> code = (*body)[QStringLiteral("error_code")];
    std::optional<qint64> number = code ? code->intValue() : std::nullopt;
    return number && std::find(noRouteErrorCodes.begin(), noRouteErrorCodes.end(), *number) != noRouteErrorCodes.end();
}

bool flag(const JSONValue& object, const QString& key)
{
    std::optional<JSONValue> member = object[key];
    // A missing member and one that is not a boolean both read as false.
    return member && member->boolValue().value_or(false);
}

// What a route's summary warns of, in the tools' words.
QStringList advisoriesOf(const JSONValue& summary)
{
    QStringList advisories;
    if (flag(summary, QStringLiteral("has_ferry")))
        advisories.append(QStringLiteral("The route takes a ferry."));
    if (flag(summary, QStringLiteral("has_time_restrictions")))
        advisories.append(QStringLiteral("Parts of the route are closed at some times."));
    return advisories;
}

// Joins the instructions of all legs into one list, in travel order. Missing legs give an empty
// list, and a leg without maneuvers or a maneuver without text is skipped, so a route can arrive
// with few steps or none.
QStringList instructionsOf(const JSONValue& trip)
{
    QStringList steps;
    std::optional<JSONValue> legs = trip[QStringLiteral("legs")];
    const JSONValue::Array* legList = legs ? legs->arrayValue() : nullptr;
    if (!legList)
        return steps;
    for (const JSONValue& leg : *legList) {
        std::optional<JSONValue> maneuvers = leg[QStringLiteral("maneuvers")];
        const JSONValue::Array* maneuverList = maneuvers ? maneuvers->arrayValue() : nullptr;
        if (!maneuverList)
            continue;
        for (const JSONValue& maneuver : *maneuverList) {
            if (std::optional<QString> instruction = textMember(maneuver, QStringLiteral("instruction")))
                steps.append(*instruction);
        }
    }
    return steps;
}

RouteRecord routeOf(const JSONValue& answer, MapsTravelMode mode)
{
    std::optional<JSONValue> trip = answer[QStringLiteral("trip")];
    std::optional<JSONValue> summary = trip ? (*trip)[QStringLiteral("summary")] : std::nullopt;
    std::optional<double> time = summary ? numberMember(*summary, QStringLiteral("time")) : std::nullopt;
    // A time can only be found through trip and summary, so past this check both are set and may
    // be dereferenced below.
    if (!time)
        throw MapServiceError::failed(QStringLiteral("the map service's route had no travel time."));
    RouteRecord route;
    route.travelTime = *time;
    // The length is optional: 12.5 kilometers is stored as 12500 meters, and without one the
    // record's distance keeps its initial value.
    if (std::optional<double> length = numberMember(*summary, QStringLiteral("length")))
        route.distance = *length * metersPerKilometer;
    // A transit answer is the estimate alone: distance and time.
    if (mode == MapsTravelMode::transit)
        return route;
    route.hasTolls = flag(*summary, QStringLiteral("has_toll"));
    route.advisories = advisoriesOf(*summary);
    route.steps = instructionsOf(*trip);
    return route;
}

// Shared by all three calls, so limits and headers are the same for each. The address is checked
// first, and a refused one throws before any request exists.
duzudevi::HttpRequest serviceRequest(const MapServiceConfiguration& configuration, QUrl address)
{
    checkAddress(address);
    duzudevi::HttpRequest request;
    request.url = std::move(address);
    request.usesCookies = false;
    // The idle limit ends a silent connection; the total limit also ends one that keeps trickling
    // data. The body may hold at most 4 MiB.
    request.idleTimeout = std::chrono::seconds(30);
    request.totalTimeout = std::chrono::seconds(60);
    request.maximumBodyBytes = 4 * 1024 * 1024;
    request.setHeader("Accept", "application/json");
    if (!configuration.userAgent.isEmpty())
        request.setHeader("User-Agent", configuration.userAgent.toUtf8());
    return request;
}

void checkConfigured(const MapServiceConfiguration& configuration)
{
    if (!configuration.isConfigured())
        throw MapServiceError::failed(QStringLiteral("no map service is set up in this build of Tarnwick."));
}

} // namespace

// The HTTP client is borrowed through a pointer, not owned, so it must outlive this object.
MapServiceClient::MapServiceClient(MapServiceConfiguration configuration, duzudevi::HttpClient& http)
    : m_configuration(std::move(configuration))
    , m_http(&http)
{
}

// The arguments are taken by value, so the coroutine has its own copies however long it is
// suspended.
QCoro::Task<std::vector<PlaceRecord>> MapServiceClient::search(QString query, std::optional<MapCoordinate> center,
                                                               std::optional<double> radius)
{
    checkConfigured(m_configuration);
    QList<std::pair<QString, QString>> items{{QStringLiteral("q"), query},
                                             {QStringLiteral("format"), QStringLiteral("jsonv2")},
                                             {QStringLiteral("extratags"), QStringLiteral("1")}};
    // A center without a radius, or the reverse, is ignored and the search covers everywhere. With
    // both, "bounded" makes the box a limit; without it Nominatim would only prefer places inside.
    if (center && radius) {
        items.append({QStringLiteral("viewbox"), viewBox(*center, *radius)});
        items.append({QStringLiteral("bounded"), QStringLiteral("1")});
    }
    duzudevi::HttpRequest request = serviceRequest(m_configuration, withQuery(m_configuration.searchURL, items));
    const duzudevi::HttpResponse response = co_await m_http->send(std::move(request));
    checkStatus(response);
    const JSONValue answer = answerBody(response);
    const JSONValue::Array* found = answer.arrayValue();
    // An empty list is a valid answer and returns no places; only an answer that is not a list is
    // an error.
    if (!found)
        throw MapServiceError::failed(QStringLiteral("the map service's answer was not a list of places."));
    std::vector<PlaceRecord> places;
    for (const JSONValue& place : *found) {
        // The service's order is kept, which matters to firstPlaceFound because it takes the first
        // record.
        if (std::optional<PlaceRecord> record = placeOf(place))
            places.push_back(std::move(*record));
    }
    co_return places;
}

QCoro::Task<std::optional<QString>> MapServiceClient::address(MapCoordinate point)
{
    // An address is an extra, so a build without reverse lookup gives none instead of throwing as
    // search and routes do. A refused or unreadable answer still throws.
    if (!m_configuration.isConfigured() || m_configuration.reverseURL.isEmpty())
        co_return std::nullopt;
    const QList<std::pair<QString, QString>> items{{QStringLiteral("lat"), numberText(point.latitude)},
                                                   {QStringLiteral("lon"), numberText(point.longitude)},
                                                   {QStringLiteral("format"), QStringLiteral("jsonv2")}};
    duzudevi::HttpRequest request = serviceRequest(m_configuration, withQuery(m_configuration.reverseURL, items));
    const duzudevi::HttpResponse response = co_await m_http->send(std::move(request));
    checkStatus(response);
    // Nominatim answers a point it cannot name without a "display_name", which comes out here as
    // no address.
    co_return textMember(answerBody(response), QStringLiteral("display_name"));
}

// Gives one route, or an empty list when the service knows no way between the points; other
// failures throw.
QCoro::Task<std::vector<RouteRecord>> MapServiceClient::routes(MapCoordinate from, MapCoordinate to,
                                                               MapsTravelMode mode)
{
    checkConfigured(m_configuration);
    // Tested apart from checkConfigured, since a service can be set up for searching and have no
    // route address.
    if (m_configuration.routeURL.isEmpty())
        throw MapServiceError::failed(QStringLiteral("the map service of this build gives no routes."));
    duzudevi::HttpRequest request = serviceRequest(m_configuration, m_configuration.routeURL);
    request.method = QByteArrayLiteral("POST");
    request.setHeader("Content-Type", "application/json");
    request.body = duzudevi::JsonText::compact(routeRequestBody(from, to, mode));
    const duzudevi::HttpResponse response = co_await m_http->send(std::move(request));
    std::vector<RouteRecord> found;
    // This must come before checkStatus, which would throw on the same 400 and turn "no route"
    // into a failure.
    if (isNoRouteAnswer(response))
        co_return found;
    checkStatus(response);
    found.push_back(routeOf(answerBody(response), mode));
    co_return found;
}

} // namespace vosk

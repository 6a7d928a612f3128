/*
 * Answers three tools that a model can call: where the user is, what places match a query, and how
 * to get somewhere. A call is copied into a coroutine that checks the tool's name, then runs a
 * wrapper that rewords throttling, and inside it the coroutine of the tool. These read their
 * arguments, ask the shared store and return the answer's text, or throw a sentence for the model.
 * parsePlace sorts place texts into current, coordinates or a name; search then resolves them
 * through coordinate, directions through the store's mapItem.
 */
#include "Core/DeviceData/Location/MapsIntegration.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceSchemas.h"
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Location/FirstPlaceFound.h"
#include "Core/DeviceData/Location/MapServiceConfiguration.h"
#include "Core/DeviceData/Location/MapServiceError.h"
#include "Core/DeviceData/Location/SystemMapsStore.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Json/JsonText.h"
#include "Values/JSONValue.h"

#include <QLocale>

#include <cmath>

namespace vosk {

namespace {

using duzudevi::CatalogTool;
using duzudevi::Json;
using duzudevi::JSONValue;

// These names serve to list the tools, to accept a call and to pick its coroutine, so a new tool
// has to be added in makeMapsTools, isMapsToolName and toolAnswer alike.
const QString currentLocationTool = QStringLiteral("current_location");
const QString searchTool = QStringLiteral("search");
const QString directionsTool = QStringLiteral("directions");

QString integrationName()
{
    return duzudevi::DeviceIntegrationKinds::displayName(duzudevi::DeviceIntegrationKind::maps);
}

// How the tool descriptions name the configured service.
QString describedServiceName()
{
    const QString name = MapServiceConfiguration::fromBuild().name;
    return name.isEmpty() ? QStringLiteral("the map service") : name;
}

CatalogTool readOnlyTool(const QString& name, const QString& title, const QString& description, JSONValue schema)
{
    CatalogTool tool;
    tool.name = name;
    tool.title = title;
    tool.description = description;
    tool.inputSchema = std::move(schema);
    duzudevi::ToolAnnotations annotations;
    annotations.readOnlyHint = true;
    tool.annotations = annotations;
    return tool;
}

std::vector<CatalogTool> makeMapsTools()
{
    const QString service = describedServiceName();
    std::vector<CatalogTool> tools;
    tools.push_back(readOnlyTool(
        currentLocationTool, QStringLiteral("Current location"),
        QStringLiteral("Where the user is: latitude, longitude, accuracy in meters, the address, and when it was "
                       "found. With the app on screen it is fresh; in the background it is the last position the "
                       "app had, with its age."),
        deviceObjectSchema({})));
    // The schema lists only query as required. That near needs radius_meters is said in the
    // descriptions and enforced in searchAnswer.
    tools.push_back(readOnlyTool(
        searchTool, QStringLiteral("Search places"),
        QStringLiteral("Places and addresses matching query, as %1 finds them: each one's name, address, "
                       "coordinates, phone, website and kind. Give near (current, or latitude,longitude) with "
                       "radius_meters to look around a point.")
            .arg(service),
        deviceObjectSchema(
            {{QStringLiteral("query"),
              deviceStringProperty(QStringLiteral("What to find: a name, a kind of place, or an address."))},
             {QStringLiteral("near"),
              deviceStringProperty(QStringLiteral("current, or latitude,longitude, to look around."))},
             {QStringLiteral("radius_meters"),
              deviceIntegerProperty(QStringLiteral("How far around near to look, in meters. Needed with near."))}},
            {QStringLiteral("query")})));
    tools.push_back(readOnlyTool(
        directionsTool, QStringLiteral("Get directions"),
        QStringLiteral("How to get from one place to another, as %1 routes it: the distance, the travel time and, "
                       "driving or walking, each step. Places are current, latitude,longitude, or a name or address "
                       "to search for.")
            .arg(service),
        deviceObjectSchema(
            {{QStringLiteral("from"), deviceStringProperty(QStringLiteral(
                                          "Where from: current, latitude,longitude, or a place's name or address."))},
             {QStringLiteral("to"), deviceStringProperty(QStringLiteral("Where to, the same way."))},
             {QStringLiteral("mode"),
              deviceStringProperty(
                  QStringLiteral("How: driving (the default), walking, or transit (the travel time alone)."),
                  MapsTravelModes::words())}},
            {QStringLiteral("from"), QStringLiteral("to")})));
    return tools;
}

QString requiredText(const QString& member, const Json& arguments)
{
    std::optional<QString> text = deviceStringArgument(member, arguments);
    if (!text)
        throw DeviceToolError(member + QStringLiteral(" is required."));
    return *text;
}

// A whole number of meters from near's companion: an integer, or a double
// with an integral value, of at least 1.
double searchRadius(const Json& arguments)
{
    const auto member = arguments.find("radius_meters");
    std::optional<qint64> radius;
    if (member != arguments.end())
        radius = JSONValue::fromAny(*member).intValue();
    // A missing member, one without a whole value and anything below 1 end in the same sentence:
    // 500 gives 500.0, while 0 and 2.5 are refused.
    if (!radius || *radius < 1)
        throw DeviceToolError(QStringLiteral("radius_meters is needed with near: how far around it to look."));
    return double(*radius);
}

QString compactText(const Json& answer)
{
    return QString::fromUtf8(duzudevi::JsonText::compact(answer));
}

QCoro::Task<QString> currentLocationAnswer(MapsIntegration integration)
{
    // Consent is checked before the store is asked, since the system store's currentLocation does
    // not check it.
    if (!integration.store->locationAllowed())
        throw DeviceToolError(QStringLiteral("The user has not allowed Tarnwick to see their location; they can in "
                                             "Tarnwick's Settings → Integrations → Location and Maps."));
    const std::optional<LocationRecord> record = co_await integration.store->currentLocation();
    if (!record)
        throw DeviceToolError(
            QStringLiteral("This computer has no position yet. With the app on screen it can find one."));
    const duzudevi::Date answeredAt = integration.now();
    JSONValue::Object location;
    location[QStringLiteral("latitude")] = record->latitude;
    location[QStringLiteral("longitude")] = record->longitude;
    location[QStringLiteral("accuracy_meters")] = qint64(std::llround(record->accuracy));
    location[QStringLiteral("found")] =
        integration.dates.formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX")).string(record->timestamp);
    // The age is cut to whole seconds, so 59.9 becomes 59, and a position stamped 3 seconds ahead
    // of the clock gives 0 instead of -3.
    const double age = std::trunc(integration.now().secondsSince(record->timestamp));
    location[QStringLiteral("age_seconds")] = qint64(std::max(0.0, age));
    if (record->address)
        location[QStringLiteral("address")] = *record->address;
    JSONValue::Object members;
    members[QStringLiteral("location")] = JSONValue(std::move(location));
    co_return deviceAnswerText(integration.dates, answeredAt, std::move(members));
}

QCoro::Task<QString> searchAnswer(MapsIntegration integration, Json arguments)
{
    const QString query = requiredText(QStringLiteral("query"), arguments);
    std::optional<MapCoordinate> center;
    std::optional<double> radius;
    if (std::optional<QString> near = deviceStringArgument(QStringLiteral("near"), arguments)) {
        // The radius is read first, so near without radius_meters fails before any position or
        // place is looked up. Without near, radius_meters is not looked at and the search has no
        // region.
        radius = searchRadius(arguments);
        // A near that is a name costs a search of its own, whose result becomes the center of the
        // one below.
        center = co_await integration.coordinate(MapsIntegration::parsePlace(*near));
    }
    const std::vector<PlaceRecord> found = co_await integration.store->search(query, center, radius);
    Json places = Json::array();
    // Places keep the store's order, and finding none is a normal answer with an empty list,
    // unlike directions, which throws when there is no route.
    for (const PlaceRecord& place : found)
        places.push_back(place.toJson());
    Json answer = Json::object();
    answer["places"] = std::move(places);
    co_return compactText(answer);
}

MapsTravelMode travelMode(const Json& arguments)
{
    std::optional<QString> word = deviceStringArgument(QStringLiteral("mode"), arguments);
    // Only a missing mode falls back to driving; a word outside the list, such as cycling, is an
    // error that names the valid ones.
    if (!word)
        return MapsTravelMode::driving;
    std::optional<MapsTravelMode> mode = MapsTravelModes::fromWord(*word);
    if (!mode)
        throw DeviceToolError(QStringLiteral("mode must be one of: ") + MapsTravelModes::words().join(QStringLiteral(", "))
                              + QStringLiteral("."));
    return *mode;
}

bool isCurrent(const MapPlace& place)
{
    return std::holds_alternative<CurrentPlace>(place);
}

QCoro::Task<QString> directionsAnswer(MapsIntegration integration, Json arguments)
{
    const MapPlace from = MapsIntegration::parsePlace(requiredText(QStringLiteral("from"), arguments));
    const MapPlace to = MapsIntegration::parsePlace(requiredText(QStringLiteral("to"), arguments));
    const MapsTravelMode mode = travelMode(arguments);
    // This has to come before the mapItem calls: the system store's mapItem asks for the position
    // without checking consent. Two named or numeric places need no consent, so they pass.
    if ((isCurrent(from) || isCurrent(to)) && !integration.store->locationAllowed())
        throw DeviceToolError(QStringLiteral(
            "The user has not allowed Tarnwick to see their location; name the place instead of current."));
    // The ends are resolved one after the other, so a start that fails ends the call before the
    // destination is looked up. Two names cost two searches before the route itself is asked for.
    const MapItemBox start = co_await integration.store->mapItem(from);
    const MapItemBox end = co_await integration.store->mapItem(to);
    const std::vector<RouteRecord> found = co_await integration.store->routes(start, end, mode);
    if (found.empty())
        throw DeviceToolError(integration.store->serviceName() + QStringLiteral(" found no ")
                              + MapsTravelModes::word(mode) + QStringLiteral(" route."));
    Json routes = Json::array();
    for (const RouteRecord& route : found)
        routes.push_back(route.toJson());
    Json answer = Json::object();
    answer["mode"] = MapsTravelModes::word(mode);
    answer["routes"] = std::move(routes);
    co_return compactText(answer);
}

QCoro::Task<QString> toolAnswer(MapsIntegration integration, QString name, Json arguments)
{
    if (name == currentLocationTool)
        co_return co_await currentLocationAnswer(std::move(integration));
    if (name == searchTool)
        co_return co_await searchAnswer(std::move(integration), std::move(arguments));
    // Any name that gets this far is taken for directions, which holds because runTool has already
    // turned away unknown ones.
    co_return co_await directionsAnswer(std::move(integration), std::move(arguments));
}

// The service's refusal to be asked so often gets its own sentence; every
// other failure reads as the integration's.
QCoro::Task<QString> answerWithThrottlingSaid(MapsIntegration integration, QString name, Json arguments)
{
    // Read before integration is moved from below, because the sentence after the handler still
    // needs it.
    const QString serviceName = integration.store->serviceName();
    try {
        co_return co_await toolAnswer(std::move(integration), std::move(name), std::move(arguments));
    } catch (const MapServiceError& error) {
        // Only throttling falls out of the handler to the throw below; a successful answer has
        // already returned.
        if (!error.isThrottling())
            throw;
    }
    throw DeviceToolError(serviceName + QStringLiteral(" is limiting how often Tarnwick asks; try again in a while."));
}

bool isMapsToolName(const QString& name)
{
    return name == currentLocationTool || name == searchTool || name == directionsTool;
}

QCoro::Task<PackToolOutcome> runTool(MapsIntegration integration, QString name, Json arguments)
{
    // With text or null as arguments, current_location still runs, while search goes on to report
    // that query is required.
    if (!arguments.is_object())
        arguments = Json::object();
    if (!isMapsToolName(name))
        co_return PackToolOutcome::failure(integrationName() + QStringLiteral(" has no tool ") + name
                                           + QStringLiteral("."));
    // The lambda is a plain function that hands copies to a coroutine taking its parameters by
    // value. Were it a coroutine itself, its captures would live in the function object and not in
    // the frame, and would be lost if that object went first.
    std::function<QCoro::Task<QString>()> tool = [integration, name, arguments]() {
        return answerWithThrottlingSaid(integration, name, arguments);
    };
    co_return co_await runDeviceTool(integrationName(), std::move(tool));
}

std::optional<double> cLocaleNumber(const QString& text)
{
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the system's language. It also reads
    // nan and inf as numbers, hence the check for a finite value.
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

MapsIntegration MapsIntegration::system(duzudevi::HttpClient& http)
{
    MapsIntegration integration;
    // The store's map service client refers to http by pointer, so http must outlive this
    // integration and its copies.
    integration.store = SystemMapsStore::system(http);
    integration.now = [] { return duzudevi::Date::now(); };
    return integration;
}

const std::vector<CatalogTool>& MapsIntegration::tools()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid; the service's name in the descriptions is fixed from then on.
    static const std::vector<CatalogTool> list = makeMapsTools();
    return list;
}

QCoro::Task<PackToolOutcome> MapsIntegration::call(QString name, duzudevi::Json arguments) const
{
    // The frame keeps its own copy: the caller's value may go before the
    // call ends.
    return runTool(*this, std::move(name), std::move(arguments));
}

MapPlace MapsIntegration::parsePlace(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QStringList currentWords{QStringLiteral("current"), QStringLiteral("current location"),
                                          QStringLiteral("here"), QStringLiteral("me")};
    // The whole text has to match, in any letter case: HERE is the current place, while "here in
    // Rome" stays a name.
    if (currentWords.contains(trimmed.toLower()))
        return CurrentPlace{};
    QStringList pieces = trimmed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() == 2) {
        const std::optional<double> latitude = cLocaleNumber(pieces[0].trimmed());
        const std::optional<double> longitude = cLocaleNumber(pieces[1].trimmed());
        // Numbers out of range are not refused but kept as a name, so 91,10 is searched for as
        // text, just like "Paris, France", whose pieces are not numbers. A trailing comma does not
        // matter, as empty pieces were dropped: "48.2, 16.37," is still a coordinate.
        if (latitude && longitude && std::abs(*latitude) <= 90 && std::abs(*longitude) <= 180)
            return MapCoordinate{*latitude, *longitude};
    }
    return NamedPlace{trimmed};
}

namespace {

// Holds its own shared pointer to the store, which keeps the store alive across the waits even
// when the MapsIntegration that started it is gone.
QCoro::Task<MapCoordinate> coordinateOf(std::shared_ptr<MapsStore> store, MapPlace place)
{
    if (const MapCoordinate* point = std::get_if<MapCoordinate>(&place))
        co_return *point;
    if (const NamedPlace* named = std::get_if<NamedPlace>(&place)) {
        const std::vector<PlaceRecord> found = co_await store->search(named->text, std::nullopt, std::nullopt);
        co_return firstPlaceFound(found, store->serviceName(), named->text);
    }
    std::optional<LocationRecord> here;
    // No consent and no known position both leave here empty and get the same sentence.
    // searchAnswer relies on this check, having none of its own.
    if (store->locationAllowed())
        here = co_await store->currentLocation();
    if (!here)
        throw DeviceToolError(
            QStringLiteral("The user's location is not available; give latitude,longitude or a place instead."));
    co_return MapCoordinate{here->latitude, here->longitude};
}

} // namespace

QCoro::Task<MapCoordinate> MapsIntegration::coordinate(MapPlace place) const
{
    return coordinateOf(store, std::move(place));
}

} // namespace vosk

/*
 * Serves the maps tools from two sources: the position provider says where the device is, and the
 * map service client finds places, addresses and routes. Consent is reported by locationAllowed
 * but checked by none of the lookups, so callers have to ask for it first. The coroutines reach
 * the members through the object, which must therefore outlive their waits; callers see to that by
 * holding a shared pointer.
 */
#include "Core/DeviceData/Location/SystemMapsStore.h"

#include "Core/DeviceData/DeviceAccess.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Location/FirstPlaceFound.h"
#include "Core/DeviceData/Location/LocationProvider.h"
#include "Core/DeviceData/Location/MapServiceError.h"

namespace vosk {

SystemMapsStore::SystemMapsStore(LocationProvider& provider, MapServiceClient service,
                                 std::function<bool()> locationAllowed)
    : m_provider(&provider)
    , m_service(std::move(service))
    , m_locationAllowed(std::move(locationAllowed))
{
}

std::shared_ptr<SystemMapsStore> SystemMapsStore::system(duzudevi::HttpClient& http)
{
    auto allowed = [] {
        const DeviceAccess access = DeviceAccesses::current(duzudevi::DeviceIntegrationKind::maps);
        // Limited access counts as consent too, and the state is read anew each time the question
        // is asked.
        return access == DeviceAccess::allowed || access == DeviceAccess::limited;
    };
    return std::make_shared<SystemMapsStore>(LocationProvider::shared(),
                                             MapServiceClient(MapServiceConfiguration::fromBuild(), http), allowed);
}

QString SystemMapsStore::serviceName() const
{
    return m_service.configuration().name;
}

bool SystemMapsStore::locationAllowed() const
{
    // An empty function means no consent; calling it would throw.
    return m_locationAllowed && m_locationAllowed();
}

QCoro::Task<std::optional<LocationRecord>> SystemMapsStore::currentLocation()
{
    std::optional<LocationRecord> record = co_await m_provider->location();
    if (!record)
        co_return std::nullopt;
    const MapCoordinate point{record->latitude, record->longitude};
    // Without an address the position is still worth having.
    try {
        // Throttling ends in the handler as well, so the position is still answered while the
        // service refuses to be asked.
        record->address = co_await m_service.address(point);
    } catch (const std::exception&) {
        record->address = std::nullopt;
    }
    co_return record;
}

QCoro::Task<std::vector<PlaceRecord>> SystemMapsStore::search(QString query, std::optional<MapCoordinate> center,
                                                              std::optional<double> radius)
{
    co_return co_await m_service.search(std::move(query), center, radius);
}

QCoro::Task<MapItemBox> SystemMapsStore::mapItem(MapPlace place)
{
    if (const MapCoordinate* point = std::get_if<MapCoordinate>(&place))
        co_return MapItemBox{*point};
    if (const NamedPlace* named = std::get_if<NamedPlace>(&place)) {
        const std::vector<PlaceRecord> found = co_await m_service.search(named->text, std::nullopt, std::nullopt);
        co_return MapItemBox{firstPlaceFound(found, serviceName(), named->text)};
    }
    // What is left is the current place. It comes straight from the provider and not from
    // currentLocation, which would also ask the service for an address that a route does not need.
    const std::optional<LocationRecord> here = co_await m_provider->location();
    if (!here)
        throw DeviceToolError(QStringLiteral("The user's location is not available; name the place instead."));
    co_return MapItemBox{MapCoordinate{here->latitude, here->longitude}};
}

QCoro::Task<std::vector<RouteRecord>> SystemMapsStore::routes(MapItemBox from, MapItemBox to, MapsTravelMode mode)
{
    co_return co_await m_service.routes(from.item, to.item, mode);
}

} // namespace vosk

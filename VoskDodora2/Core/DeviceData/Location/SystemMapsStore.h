#pragma once

#include "Core/DeviceData/Location/MapServiceClient.h"
#include "Core/DeviceData/Location/MapsStore.h"

#include <functional>
#include <memory>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

class LocationProvider;

// The maps store over the shared position provider and the configured map
// service. Holds no state between calls.
class SystemMapsStore : public MapsStore {
public:
    SystemMapsStore(LocationProvider& provider, MapServiceClient service, std::function<bool()> locationAllowed);

    // The app's store: the shared provider, the build's map service over the
    // given client, and the person's consent to location.
    static std::shared_ptr<SystemMapsStore> system(duzudevi::HttpClient& http);

    QString serviceName() const override;
    bool locationAllowed() const override;
    // The provider's position with the service's address for it; a failed
    // reverse geocoding leaves only the address absent.
    QCoro::Task<std::optional<LocationRecord>> currentLocation() override;
    QCoro::Task<std::vector<PlaceRecord>> search(QString query, std::optional<MapCoordinate> center,
                                                 std::optional<double> radius) override;
    QCoro::Task<MapItemBox> mapItem(MapPlace place) override;
    QCoro::Task<std::vector<RouteRecord>> routes(MapItemBox from, MapItemBox to, MapsTravelMode mode) override;

private:
    LocationProvider* m_provider;
    MapServiceClient m_service;
    std::function<bool()> m_locationAllowed;
};

} // namespace vosk

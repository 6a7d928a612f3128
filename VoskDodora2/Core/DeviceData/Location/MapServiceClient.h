#pragma once

#include "Core/DeviceData/Location/MapCoordinate.h"
#include "Core/DeviceData/Location/MapServiceConfiguration.h"
#include "Core/DeviceData/Location/MapsTravelMode.h"
#include "Core/DeviceData/Location/PlaceRecord.h"
#include "Core/DeviceData/Location/RouteRecord.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// Our client of the configured geocoding and routing service, over https
// only (plain http is accepted for loopback, where the tests' fake runs).
//
// The wire shapes are two documented public APIs, so that any of their
// hosted or self-run instances serves:
// - search and reverse geocoding: Nominatim's "/search" and "/reverse" with
//   format=jsonv2 (answers: "name", "display_name", "lat"/"lon" as text,
//   "type", "extratags" with "phone"/"website"; "/reverse" answers an object,
//   or one with "error" when nothing is there);
// - routes: Valhalla's "/route", a JSON POST of two "locations" and a
//   "costing" (auto, pedestrian, multimodal); its "trip" has a "summary"
//   ("length" in kilometers, "time" in seconds, "has_toll") and "legs" with
//   "maneuvers" carrying an "instruction". Valhalla's "No path could be
//   found" (error code 442 and its neighbours) is an empty answer.
// An answer of status 429 throws MapServiceError::throttled; any other
// failure MapServiceError::failed with a plain description.
class MapServiceClient {
public:
    MapServiceClient(MapServiceConfiguration configuration, duzudevi::HttpClient& http);

    const MapServiceConfiguration& configuration() const { return m_configuration; }

    // Places for the query, in the service's order; inside a box of
    // 2 × radius meters each way around the center when both are given.
    QCoro::Task<std::vector<PlaceRecord>> search(QString query, std::optional<MapCoordinate> center,
                                                 std::optional<double> radius);
    // The one-line address at the point; absent when the service names none.
    QCoro::Task<std::optional<QString>> address(MapCoordinate point);
    // Routes from one point to the other; empty when the service finds none.
    QCoro::Task<std::vector<RouteRecord>> routes(MapCoordinate from, MapCoordinate to, MapsTravelMode mode);

private:
    MapServiceConfiguration m_configuration;
    duzudevi::HttpClient* m_http;
};

} // namespace vosk

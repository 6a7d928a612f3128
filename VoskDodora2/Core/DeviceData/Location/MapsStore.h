#pragma once

#include "Core/DeviceData/Location/LocationRecord.h"
#include "Core/DeviceData/Location/MapCoordinate.h"
#include "Core/DeviceData/Location/MapItemBox.h"
#include "Core/DeviceData/Location/MapPlace.h"
#include "Core/DeviceData/Location/MapsTravelMode.h"
#include "Core/DeviceData/Location/PlaceRecord.h"
#include "Core/DeviceData/Location/RouteRecord.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// Where the maps tools get positions, places and routes. The operations that
// may throw throw DeviceToolError with a sentence for the model, or
// MapServiceError when the map service fails.
class MapsStore {
public:
    virtual ~MapsStore() = default;

    // How the map service is named to the model.
    virtual QString serviceName() const = 0;

    // Whether the person lets the app see the position.
    virtual bool locationAllowed() const = 0;
    // Absent when no position is known; never fails.
    virtual QCoro::Task<std::optional<LocationRecord>> currentLocation() = 0;
    // Places for a query; the region only when both center and radius
    // (meters) are given.
    virtual QCoro::Task<std::vector<PlaceRecord>> search(QString query, std::optional<MapCoordinate> center,
                                                         std::optional<double> radius) = 0;
    virtual QCoro::Task<MapItemBox> mapItem(MapPlace place) = 0;
    virtual QCoro::Task<std::vector<RouteRecord>> routes(MapItemBox from, MapItemBox to, MapsTravelMode mode) = 0;
};

} // namespace vosk

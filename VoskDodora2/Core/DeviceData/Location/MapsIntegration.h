#pragma once

#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Location/MapPlace.h"
#include "Core/DeviceData/Location/MapsStore.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Foundation/Date.h"
#include "Integrations/CatalogTool.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// The Location and Maps tools: current_location, search and directions. A
// call never throws; it ends in an outcome whose message is compact JSON for
// the model, or a sentence saying what to do instead. Callers make one per
// call.
struct MapsIntegration {
    std::shared_ptr<MapsStore> store;
    // The zone in which current_location writes its times.
    DeviceDates dates;
    // The clock of current_location.
    std::function<duzudevi::Date()> now;

    // The integration as the app runs it: the system's store over the given
    // client, the system's time zone and clock.
    static MapsIntegration system(duzudevi::HttpClient& http);

    // current_location, search and directions; made once.
    static const std::vector<duzudevi::CatalogTool>& tools();

    // Runs the named tool with the arguments (anything but an object reads
    // as an empty object).
    QCoro::Task<PackToolOutcome> call(QString name, duzudevi::Json arguments) const;

    // "current" (and its other words), "latitude,longitude", or a name.
    static MapPlace parsePlace(const QString& text);
    // The center of a search around the place; throws DeviceToolError.
    QCoro::Task<MapCoordinate> coordinate(MapPlace place) const;
};

} // namespace vosk

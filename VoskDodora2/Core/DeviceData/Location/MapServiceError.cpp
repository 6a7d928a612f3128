/*
 * Builds the two kinds of map service failure, told apart by code: throttling has a fixed
 * sentence, any other the caller's description.
 */
#include "Core/DeviceData/Location/MapServiceError.h"

namespace vosk {

MapServiceError MapServiceError::throttled()
{
    return MapServiceError(QStringLiteral("The map service is limiting how often it is asked."),
                           QStringLiteral("map_service_throttled"));
}

MapServiceError MapServiceError::failed(QString description)
{
    return MapServiceError(std::move(description), QStringLiteral("map_service_failed"));
}

} // namespace vosk

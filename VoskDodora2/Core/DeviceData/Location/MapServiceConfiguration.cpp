/*
 * Fills the map service's settings from strings compiled into the build and decides whether enough
 * of them is there to search with.
 */
#include "Core/DeviceData/Location/MapServiceConfiguration.h"

namespace vosk {

bool MapServiceConfiguration::isConfigured() const
{
    // Only the name and the search address count, so a build without reverse or route addresses
    // still passes.
    return !name.trimmed().isEmpty() && searchURL.isValid() && !searchURL.isEmpty();
}

MapServiceConfiguration MapServiceConfiguration::fromBuild()
{
    MapServiceConfiguration configuration;
    configuration.name = QStringLiteral(TARNWICK_MAP_SERVICE_NAME).trimmed();
    configuration.searchURL = QUrl(QStringLiteral(TARNWICK_MAP_SEARCH_URL).trimmed());
    configuration.reverseURL = QUrl(QStringLiteral(TARNWICK_MAP_REVERSE_URL).trimmed());
    configuration.routeURL = QUrl(QStringLiteral(TARNWICK_MAP_ROUTE_URL).trimmed());
    configuration.userAgent = QStringLiteral("Tarnwick/" TARNWICK_APP_VERSION);
    return configuration;
}

} // namespace vosk

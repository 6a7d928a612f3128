#include "Core/DeviceData/Location/LocationSourceSettings.h"

#include <QGuiApplication>

namespace vosk {

LocationSourceSettings LocationSourceSettings::system()
{
    LocationSourceSettings settings;
    settings.sourceName = QStringLiteral("geoclue2");
    // GeoClue asks its agent about the app named by its desktop entry.
    settings.parameters.insert(QStringLiteral("desktopId"), QGuiApplication::desktopFileName());
    settings.needsGeoClue = true;
    settings.appIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    return settings;
}

} // namespace vosk

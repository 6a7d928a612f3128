#pragma once

#include <QString>
#include <QUrl>

namespace vosk {

// The geocoding and routing service the maps tools use. It belongs to
// whoever ships the build (build settings); an empty name or search address
// means none is set up, and the tools say so.
struct MapServiceConfiguration {
    // How the tools name the service to the model ("OpenStreetMap").
    QString name;
    // Nominatim-style endpoints: "…/search" and "…/reverse".
    QUrl searchURL;
    QUrl reverseURL;
    // A Valhalla-style "…/route" endpoint; empty: no routes.
    QUrl routeURL;
    // Sent with every request, as the public services ask.
    QString userAgent;

    bool isConfigured() const;

    // The values this build was configured with.
    static MapServiceConfiguration fromBuild();
};

} // namespace vosk

#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>

namespace vosk {

// Which position source the provider asks and how: the system's GeoClue
// source in the app, a source fed from a file in tests.
struct LocationSourceSettings {
    // A Qt Positioning plug-in name ("geoclue2", "nmea") and its parameters.
    QString sourceName;
    QVariantMap parameters;
    // Whether to check that GeoClue is on the system bus before asking.
    bool needsGeoClue = false;
    // Whether the app is on screen; a fix is asked for only then.
    std::function<bool()> appIsActive;
    // The longest wait for one fix. The source may never answer (no Wi-Fi,
    // no agent, a stopped service); after this the waiters get the last
    // known position, or none.
    std::chrono::milliseconds fixTimeLimit{20000};

    // The system's GeoClue source, asked while the application is active.
    static LocationSourceSettings system();
};

} // namespace vosk

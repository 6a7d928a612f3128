#pragma once

#include "Json/Json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// One route the map service found between two places.
struct RouteRecord {
    std::optional<QString> name;
    // Meters.
    std::optional<double> distance;
    // Seconds.
    double travelTime = 0;
    QStringList advisories;
    bool hasTolls = false;
    // One instruction per step, in order.
    QStringList steps;

    bool operator==(const RouteRecord&) const = default;

    // The tools' answer form: whole meters and minutes (halves away from
    // zero); each list and the toll flag only when they say something.
    duzudevi::Json toJson() const;
};

} // namespace vosk

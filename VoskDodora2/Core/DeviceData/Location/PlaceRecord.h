#pragma once

#include "Json/Json.h"

#include <QString>

#include <optional>

namespace vosk {

// One place the map service found for a search.
struct PlaceRecord {
    // May be empty.
    QString name;
    std::optional<QString> address;
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> phone;
    std::optional<QString> url;
    std::optional<QString> category;

    bool operator==(const PlaceRecord&) const = default;

    // The tools' answer form: name and coordinates always, the others only
    // when present.
    duzudevi::Json toJson() const;
};

} // namespace vosk

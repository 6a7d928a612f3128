#pragma once

#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// One photo as the tools report it.
struct PhotoRecord {
    QString id;
    std::optional<duzudevi::Date> created;
    int width = 0;
    int height = 0;
    bool isFavorite = false;
    // Both none when the photo has no location.
    std::optional<double> latitude;
    std::optional<double> longitude;

    static PhotoRecord fromAsset(const PhotoAsset& asset);

    bool operator==(const PhotoRecord&) const = default;
};

} // namespace vosk

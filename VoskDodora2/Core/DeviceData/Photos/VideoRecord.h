#pragma once

#include "Core/DeviceData/Photos/PhotoAsset.h"
#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace vosk {

// One video as the tools report it.
struct VideoRecord {
    QString id;
    std::optional<duzudevi::Date> created;
    int width = 0;
    int height = 0;
    // Seconds.
    double duration = 0;
    bool isFavorite = false;
    std::optional<double> latitude;
    std::optional<double> longitude;

    static VideoRecord fromAsset(const PhotoAsset& asset);

    bool operator==(const VideoRecord&) const = default;
};

} // namespace vosk

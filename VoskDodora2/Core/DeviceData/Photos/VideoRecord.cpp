#include "Core/DeviceData/Photos/VideoRecord.h"

namespace vosk {

VideoRecord VideoRecord::fromAsset(const PhotoAsset& asset)
{
    return {asset.id,         asset.created,  asset.width,    asset.height,
            asset.duration,   asset.isFavorite, asset.latitude, asset.longitude};
}

} // namespace vosk

#include "Core/DeviceData/Photos/PhotoRecord.h"

namespace vosk {

PhotoRecord PhotoRecord::fromAsset(const PhotoAsset& asset)
{
    return {asset.id, asset.created, asset.width, asset.height, asset.isFavorite, asset.latitude, asset.longitude};
}

} // namespace vosk

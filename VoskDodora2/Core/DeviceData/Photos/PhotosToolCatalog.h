#pragma once

#include "Integrations/CatalogTool.h"

#include <vector>

namespace vosk {

// At most this many frames a video_frames call.
inline constexpr int videoFrameLimit = 6;

// The definitions of the photo tools as the model sees them, in the order
// find, find_videos, thumbnail_grid, get, video_frames, copy_to_project,
// copy_video_to_project, list_albums, save.
std::vector<duzudevi::CatalogTool> makePhotosToolCatalog();

} // namespace vosk

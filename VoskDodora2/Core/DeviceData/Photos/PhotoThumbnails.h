#pragma once

#include "Core/DeviceData/Photos/PhotoAsset.h"

#include <QImage>
#include <QStringList>
#include <optional>
#include <vector>

namespace vosk {

// The small pictures of a grid, read from the library's files. A camera's
// HEIC without a thumbnail of its own decodes in full, most of a second for
// 12 megapixels, so the photos are decoded several at once.
namespace PhotoThumbnails {

// Decoding a photo holds about this many bytes for each of its pixels: the
// codec's planes and the converted picture.
inline constexpr qint64 decodingBytesPerPixel = 8;
// What the decodes running at once may hold together.
inline constexpr qint64 decodingBudget = qint64(1536) << 20;

// How many of count photos to decode at once: no more than the processors,
// and as many as the budget holds when each is as large as the largest.
unsigned concurrentDecodes(size_t count, qint64 largestPixels, unsigned processors);

// Each photo's picture upright and fitted to side x side pixels, in order;
// none for a photo left out or whose file (read only below the real
// folders) does not decode.
std::vector<std::optional<QImage>> read(const std::vector<std::optional<PhotoAsset>>& photos,
                                        const QStringList& realFolders, int side);

} // namespace PhotoThumbnails
} // namespace vosk

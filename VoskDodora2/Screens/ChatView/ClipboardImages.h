#pragma once

#include <QImage>

#include <vector>

class QMimeData;

// The pictures a paste or a drop carries: an image itself, or a list of
// local image files. Reading them is bounded so that a huge or hostile file
// cannot stall or exhaust the app.
namespace vosk::ClipboardImages {

// At most this many pictures are read from one paste (the composer keeps no more).
inline constexpr std::size_t mostImages = 5;
// Files larger than this are not read.
inline constexpr qint64 mostFileBytes = 64LL * 1024 * 1024;
// Pictures of more pixels than this are not decoded.
inline constexpr qint64 mostPixels = 50'000'000;

// Whether the data holds a picture or a local image file; cheap enough for
// every drag move (files are only peeked at).
bool hasImages(const QMimeData* data);

// The pictures, the image itself first, then the files in their order;
// unreadable, oversized and non-local ones are left out.
std::vector<QImage> images(const QMimeData* data);

} // namespace vosk::ClipboardImages

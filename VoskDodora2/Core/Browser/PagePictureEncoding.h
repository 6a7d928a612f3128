#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>

#include <optional>

namespace vosk {

// A page picture as the agent receives it: JPEG data and whether the page
// painted one flat colour (a page that drew nothing, or only WebGL where no
// GPU is available).
struct EncodedPagePicture {
    QByteArray jpeg;
    bool isBlank = false;

    bool operator==(const EncodedPagePicture&) const = default;
};

namespace PagePictureEncoding {

// JPEG at quality 95; empty when the picture cannot be encoded.
QByteArray jpeg(const QImage& picture);

// True when every pixel, alpha included, has the first pixel's value; false
// for a picture without pixels.
bool isOneColour(const QImage& picture);

// Both of the above; none when the picture has no pixels or does not encode.
std::optional<EncodedPagePicture> encode(const QImage& picture);

// encode() on a worker thread, so a large picture never stalls the screens.
QCoro::Task<std::optional<EncodedPagePicture>> encodeInBackground(QImage picture);

} // namespace PagePictureEncoding

} // namespace vosk

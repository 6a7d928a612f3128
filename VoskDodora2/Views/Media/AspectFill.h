#pragma once

#include <QRectF>
#include <QSizeF>

namespace vosk::AspectFill {

// The part of a picture of `pictureSize` that fills `area` with its aspect
// ratio kept, centred: what does not fit is cropped, never letterboxed.
QRectF sourceRect(QSizeF pictureSize, QSizeF area);

} // namespace vosk::AspectFill

#pragma once

#include <QImage>
#include <QSize>

namespace vosk {

// Brings a decoded photo down to a small picture's size.
namespace PhotoScaling {

// The picture at the size, each pixel the average of the area it covers, as
// Qt's smooth scaling gives it. A picture in 8-bit RGB many times larger is
// first averaged in whole blocks of its own rows: Qt would convert every one
// of its pixels to another format before scaling, which for a camera's
// picture costs more than the scaling itself.
QImage scaledSmoothly(const QImage& picture, QSize size);

} // namespace PhotoScaling
} // namespace vosk

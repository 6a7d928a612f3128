#pragma once

#include <QImage>
#include <QSize>
#include <optional>

namespace vosk {

// Brings a decoded photo down to a small picture's size.
namespace PhotoScaling {

// By how much a picture of the source size is first averaged down (each
// pixel about reduction x reduction of it) before Qt scales it to the
// wanted size; none when it is not that many times larger.
std::optional<int> reductionFor(QSize source, QSize wanted);

// The picture at the size, each pixel the average of the area it covers, as
// Qt's smooth scaling gives it. A picture in 8-bit RGB many times larger is
// first averaged down straight from its own rows: Qt would convert every one
// of its pixels to another format before scaling, which for a camera's
// picture costs more than the scaling itself.
QImage scaledSmoothly(const QImage& picture, QSize size);

} // namespace PhotoScaling
} // namespace vosk

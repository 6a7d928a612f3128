/*
 * Scales a decoded picture in up to two steps: a coarse averaging by a whole number, then Qt's
 * smooth scaling to the exact size.
 */
#include "Core/DeviceData/Photos/PhotoScaling.h"

#include "ModelImages/PictureAveraging.h"

#include <algorithm>

namespace vosk::PhotoScaling {

std::optional<int> reductionFor(QSize source, QSize wanted)
{
    // Half the whole reduction leaves Qt a picture twice the size asked, so
    // that its own averaging still decides every pixel.
    const int reduction
        = std::min(source.width() / std::max(wanted.width(), 1), source.height() / std::max(wanted.height(), 1)) / 2;
    // 4000 x 3000 to 400 x 300 is ten times, halved to 5. 1200 x 900 to the same size is three
    // times, halved to 1, which would average nothing, so none is returned.
    if (reduction < 2)
        return std::nullopt;
    return reduction;
}

QImage scaledSmoothly(const QImage& picture, QSize size)
{
    const std::optional<int> reduction = reductionFor(picture.size(), size);
    if (picture.format() != QImage::Format_RGB888 || !reduction)
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const uchar* bits = picture.constBits();
    const qsizetype line = picture.bytesPerLine();
    // The three channels lie interleaved, so each starts one byte after the last and steps 3 bytes
    // a pixel. Rows are bytesPerLine apart, which includes padding.
    const duzudevi::PictureAveraging::ChannelRows rows{{bits, bits + 1, bits + 2}, {line, line, line}, 3};
    const QImage reduced = duzudevi::PictureAveraging::averaged(
        rows, picture.size(), QSize(picture.width() / *reduction, picture.height() / *reduction));
    return reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vosk::PhotoScaling

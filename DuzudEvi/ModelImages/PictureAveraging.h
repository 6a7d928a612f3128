#pragma once

#include <QImage>
#include <QSize>
#include <array>

namespace duzudevi {

// Brings a large 8-bit RGB picture down by averaging, read straight from its
// rows, whether its channels are interleaved or in planes of their own.
namespace PictureAveraging {

// Where a picture's red, green and blue values lie: the first of each
// channel, the bytes from one line to the next, and from one pixel to the next.
struct ChannelRows {
    std::array<const uchar*, 3> first;
    std::array<qsizetype, 3> bytesPerLine;
    int bytesPerPixel = 1;
};

// The picture of the given size at reducedSize (each side at most the
// picture's), every pixel the average of the part of the picture it covers,
// the parts as equal as whole pixels allow so that nothing is shifted.
QImage averaged(const ChannelRows& rows, QSize size, QSize reducedSize);

} // namespace PictureAveraging
} // namespace duzudevi

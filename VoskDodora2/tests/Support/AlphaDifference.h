#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace vosk::tests {

// The largest difference in opacity between two pictures of one size, pixel by pixel.
inline int largestAlphaDifference(const QImage& one, const QImage& other)
{
    int largest = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            largest = std::max(largest, std::abs(qAlpha(one.pixel(x, y)) - qAlpha(other.pixel(x, y))));
    return largest;
}

} // namespace vosk::tests
